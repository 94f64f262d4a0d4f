// What every read of a machine data text must keep, for the fuzzer and the regression test:
// a text that is taken gives finite values within their ranges (an optional value may be left
// at its 0, a whole one holds a whole number) that keep the combination rules, and a title the
// screen can show; a refused text leaves the data untouched and says
// why in one line. And the outline that guards the TOML reader against deep nesting counts at
// least every level of what the TOML reader builds of the text.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "session/machine_data.h"
#include "session/toml_outline.h"
#include "session/tomlpp.h"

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
            if (MachineValueNotGiven(info, values[i])) {
                continue;
            }
            if (!std::isfinite(values[i]) || values[i] < info.lowest || values[i] > info.highest) {
                return "a value taken lies outside its range";
            }
            if (info.whole && values[i] != std::floor(values[i])) {
                return "a whole value taken is not a whole number";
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

// The levels of the tree toml++ builds of text (0 when it refuses the text), walked without
// recursion.
inline std::size_t TreeDepth(std::string_view text) {
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        return 0;
    }
    std::size_t deepest = 0;
    std::vector<std::pair<const toml::node*, std::size_t>> open = {{&parsed.table(), 0}};
    while (!open.empty()) {
        const auto [node, level] = open.back();
        open.pop_back();
        deepest = std::max(deepest, level);
        if (const toml::table* table = node->as_table()) {
            for (const auto& entry : *table) {
                open.emplace_back(&entry.second, level + 1);
            }
        } else if (const toml::array* array = node->as_array()) {
            for (const toml::node& element : *array) {
                open.emplace_back(&element, level + 1);
            }
        }
    }
    return deepest;
}

// The rule the outline broke, or nullptr.
inline const char* OutlineMissesNesting(std::string_view text) {
    const std::size_t counted = OutlineToml(text, static_cast<std::size_t>(-1), false).depth;
    return TreeDepth(text) > counted ? "the outline counts fewer levels than toml++ builds"
                                     : nullptr;
}

} // namespace machine_data_rules
