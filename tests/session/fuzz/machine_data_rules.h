// What every read of a machine data text must keep, for the fuzzer and the regression test:
// a text that is taken gives finite values within their ranges that keep the combination
// rules, and a title the screen can show; a refused text leaves the data untouched and says
// why in one line.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "session/machine_data.h"

namespace machine_data_rules {

// The rule the read broke, or nullptr. before is what *data held before the read.
inline const char* BrokenRule(bool taken, const MachineData& before, MachineData& data,
                              const std::string& error) {
    if (!taken) {
        if (!(data == before)) {
            return "a refused text changed the data";
        }
        if (error.empty() || error.find('\n') != std::string::npos) {
            return "a refusal is one line";
        }
        return nullptr;
    }
    for (const MachineValueInfo& info : MachineValues()) {
        const Real* values = info.field(data);
        for (std::size_t i = 0; i < info.count; ++i) {
            if (!std::isfinite(values[i]) || values[i] < info.lowest || values[i] > info.highest) {
                return "a value taken lies outside its range";
            }
        }
    }
    const SalientPoleData& pole = data.SalientPole;
    if (pole.Xq > pole.Xd ||
        !(pole.Up[0] < pole.Up[1] && pole.Up[1] < pole.Up[2] && pole.Up[2] < pole.Up[3])) {
        return "salient-pole data breaks its combination rules";
    }
    const LoadStepData& step = data.LoadStep;
    if (step.M * step.M >= step.Lf * step.Ld || !(step.MwLarge < step.MwSmall) ||
        step.T1 > step.T2) {
        return "load-step data breaks its combination rules";
    }
    if (data.Title.size() > 4 * MachineDataTitleLimit || !Utf8ToCp437(data.Title)) {
        return "the title cannot be shown";
    }
    return nullptr;
}

} // namespace machine_data_rules
