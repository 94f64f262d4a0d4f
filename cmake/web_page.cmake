# Inlines the module's script (with its WebAssembly inside) into the page template at the line
# holding the marker comment. Run with -DTEMPLATE= -DSCRIPT= -DOUT=.
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
# A literal "</script" inside the script would end the element early.
string(REPLACE "</script" "<\\/script" script "${script}")
string(FIND "${page}" "<!--KELVANOR-MODULE-->" at)
if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} lacks the module marker")
endif()
string(SUBSTRING "${page}" 0 ${at} head)
math(EXPR rest "${at} + 22")
string(SUBSTRING "${page}" ${rest} -1 tail)
file(WRITE ${OUT}.tmp "${head}<script>\n${script}\n</script>${tail}")
file(RENAME ${OUT}.tmp ${OUT})
