# Boost.Odeint (header-only) serves the independent cross-check of the integrator; where Boost's
# CMake package is installed its include folder is added, else the system include path serves.
find_package(Boost CONFIG QUIET)
if(TARGET Boost::headers AND TARGET test_transient)
    target_link_libraries(test_transient PRIVATE Boost::headers)
endif()
