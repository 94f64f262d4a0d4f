// The machine data of every phasor, model and transient screen: the values built into the
// program and the ones in force, which a lecturer's data file (TOML, one table per screen) may
// replace in part after every value is checked. The screens read the values in force when they
// start; the checks that run each screen over its keys live beside the screens
// (shell/machine_checks.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "platform/types.h"

// The synchronous machine as phase shifter (per phase, at no active power).
struct PhaseShifterData {
    Real Xsh = 3.3;     // main reactance (ohm)
    Real XsSigma = 0.6; // stator leakage reactance (ohm)
    Real If0 = 2155.0;  // field current at no load, referred to the stator (A)
    Real Amu = 639.0;   // current loading at no load (A/cm)
    bool operator==(const PhaseShifterData&) const = default;
};

// The T-shaped equivalent circuit of an induction machine, per phase, referred to the stator.
struct InductionMachineData {
    Real Us = 0.0;      // stator phase voltage (V)
    Real Rs = 0.0;      // stator resistance (ohm)
    Real XsSigma = 0.0; // stator leakage reactance (ohm)
    Real Rr = 0.0;      // rotor resistance (ohm)
    Real XrSigma = 0.0; // rotor leakage reactance (ohm)
    Real Xh = 0.0;      // magnetising reactance (ohm)
    Real RFe = 0.0;     // iron-loss resistance (ohm)
    Real f = 0.0;       // supply frequency (Hz)
    // Pole pairs of the three-phase machine, a whole number; 0 when the data does not say,
    // and then nothing that needs it (torque in N·m, speed, power) is shown.
    Real polePairs = 0.0;
    bool operator==(const InductionMachineData&) const = default;
};

// The normalised doubly-fed machine: stator voltage 1, rotor resistance and reactance 1.
struct DoublyFedData {
    Real Imu = 0.3; // magnetising current (per unit)
    bool operator==(const DoublyFedData&) const = default;
};

// The salient-pole synchronous machine on a fixed network (per unit). Its special case
// Xd = Xq uses Xd for both.
struct SalientPoleData {
    Real Xd = 1.54;                                // direct-axis reactance
    Real Xq = 0.82;                                // quadrature-axis reactance
    Real Us = 1.0;                                 // network voltage
    std::array<Real, 4> Up = {0.0, 0.5, 1.0, 1.5}; // excitation voltages of the keys 5, 6, 8, 9
    bool operator==(const SalientPoleData&) const = default;
};

// The cylindrical-rotor synchronous machine of the 2.0 phasor diagram.
struct SynchronousDiagramData {
    Real Us = 780.0;    // network voltage (V)
    Real Rs = 0.0;      // stator resistance (ohm)
    Real Xh = 10.0;     // main reactance (ohm)
    Real XsSigma = 2.5; // stator leakage reactance (ohm)
    Real MiMax = 50.0;  // inner torque at a load angle of 90 degrees
    Real IfMax = 100.0; // largest excitation current, referred to the stator (A)
    bool operator==(const SynchronousDiagramData&) const = default;
};

// The synchronous machine of the load-step transient (machine units, times in 1/omega_s).
struct LoadStepData {
    Real Lf = 1.2;        // field self-inductance
    Real Ld = 1.1;        // d-axis inductance
    Real Lq = 0.4;        // q-axis inductance
    Real M = 1.05;        // field-stator mutual inductance
    Real Rf = 0.2;        // field resistance
    Real Rs = 0.05;       // stator resistance
    Real Theta = 5000.0;  // moment of inertia
    Real OmegaS = 1.0;    // synchronous angular speed
    Real U = 5.0;         // grid voltage
    Real uf = 1.2;        // field voltage
    Real MwSmall = -30.0; // final load torque of the smaller load step
    Real MwLarge = -36.0; // final load torque of the larger load step
    Real T1 = 50.0;       // ramp time of the load torque
    Real T2 = 200.0;      // start of the superposed oscillation
    Real A = 0.0;         // amplitude of the superposed oscillation
    bool operator==(const LoadStepData&) const = default;
};

// The tables a data file set, by their names in it ("induction_real"), so that the data's
// title stands only over what the file gave. Where data came from takes no part in comparing
// data: two sets with the same values are equal whichever tables a file named.
struct TablesSetByFile {
    std::vector<std::string> names;
    bool operator==(const TablesSetByFile&) const { return true; }
};

// Where the data in force came from.
enum class MachineDataOrigin {
    BuiltIn, // the program's own values
    File,    // a data file: --data FILE, or a file picked or dropped on the page
    Link,    // the machine data of the page's address
    Fields,  // the page's data panel
};

// Where a data set came from and the keys its text set ("induction_model.Rr"), so that every
// value can say whether it is built in or given. Like the tables set, it takes no part in
// comparing data.
struct MachineDataSource {
    MachineDataOrigin origin = MachineDataOrigin::BuiltIn;
    std::vector<std::string> keys;
    bool operator==(const MachineDataSource&) const { return true; }
};

struct MachineData {
    std::string Title; // the data's own name; empty for the built-in data
    TablesSetByFile TablesSet;
    MachineDataSource Source;
    PhaseShifterData PhaseShifter;
    InductionMachineData InductionModel{1000.0, 1.0, 3.0, 1.0, 3.0, 10.0, 40.0, 60.0};
    InductionMachineData InductionReal{380.0, 0.1, 1.0, 0.73, 3.7, 78.87, 1000.0, 50.0};
    DoublyFedData DoublyFed;
    SalientPoleData SalientPole;
    SynchronousDiagramData SynchronousDiagram;
    InductionMachineData InductionLoading{1200.0, 0.0, 0.0, 2.0, 10.0, 20.0, 40.0, 60.0};
    LoadStepData LoadStep;
    bool operator==(const MachineData&) const = default;
};

// Whether the data's file set the table (named as in the file); never for the built-in data.
inline bool MachineDataSetsTable(const MachineData& data, std::string_view table) {
    return std::find(data.TablesSet.names.begin(), data.TablesSet.names.end(), table) !=
           data.TablesSet.names.end();
}

// Whether the data's text set the key of the table (both named as in the file).
bool MachineDataSetsKey(const MachineData& data, std::string_view table, std::string_view key);

// The values built into the program.
const MachineData& BuiltInMachineData();

// The values in force: the built-in ones until a file was accepted.
const MachineData& CurrentMachineData();
void SetMachineData(const MachineData& data);
// Back to the built-in values.
void ResetMachineData();

// One value a file may set: table and key as written in the file, its unit and meaning for
// the documentation, the allowed range (both ends allowed) and where it is held. An array
// value (count > 1) is written as a TOML array of exactly count numbers. A whole value takes
// whole numbers only; an optional one may be left out, and then holds 0 (outside its range),
// which the screens read as "not given".
struct MachineValueInfo {
    std::string_view table;
    std::string_view key;
    std::string_view unit; // empty: per unit or a pure number
    Real lowest;
    Real highest;
    std::size_t count;
    Real* (*field)(MachineData&);
    bool whole = false;
    bool optional = false;
};

// Whether an optional value holds its "not given" 0.
inline bool MachineValueNotGiven(const MachineValueInfo& info, Real value) {
    return info.optional && value == 0.0;
}

// Every value a file may set, table by table in the order of the template file.
std::span<const MachineValueInfo> MachineValues();

// A number as a data file writes it: the shortest plain decimal that reads back to the same
// double ("0.73", "2155", "-30"), with an exponent only far outside the sizes of machine data.
std::string MachineDataNumberText(Real value);

// The largest data file read, in bytes.
inline constexpr std::size_t MachineDataFileLimit = 65536;
// The longest title, in characters.
inline constexpr std::size_t MachineDataTitleLimit = 60;
// The deepest nesting of tables, dotted keys, arrays and inline tables a file may have: machine
// data needs 3 (a table, its key, an array), deeper text is refused before TOML reads it.
inline constexpr std::size_t MachineDataDepthLimit = 8;

// A file is read whole and checked before anything of it is used: unknown tables and keys, wrong
// types, values that are not finite or outside their documented range, and combinations the
// models cannot take are refused with a message that names the file, the line and the key.
// Reads TOML text that names itself fileName in messages. On success *data holds the
// built-in values with those of the text put over them, the tables and keys the text set, and
// origin File (a loader that reads text of another origin says so); on failure *error holds the
// message (in the language in force) and *data is unchanged. Checks the values and their
// combinations; running the screens over their keys is the caller's next step.
bool ParseMachineData(std::string_view text, std::string_view fileName, MachineData* data,
                      std::string* error);

// The same for a file at path, read only if it is a regular file within the size limit.
bool ReadMachineDataFile(const std::string& path, MachineData* data, std::string* error);

// A data set that a screen cannot show, as the screen checks word it: "<screen>, <operating
// point>: <what>" (each part already in the language in force).
std::string MachineDataProblem(std::string_view screen, std::string_view operatingPoint,
                               std::string_view what);

// The title row of a value table named "werte" while the data in force has a title: its name.
std::string_view MachineDataTitleName();

// The texts of the reader's messages.
NamedTextTable MachineDataTexts();
