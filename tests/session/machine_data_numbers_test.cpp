// Machine data as a row of numbers, the form in which the page's data reader hands what it
// read to the program: the row follows the order of the template file, and every field of the
// data, the tables and keys its text set, comes back bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "session/machine_data.h"
#include "session/machine_data_numbers.h"

namespace {

// Every number of the data different from the built-in one and from every other, written
// field by field, so that a field the row leaves out comes back changed.
MachineData EveryFieldChanged() {
    MachineData d;
    d.Title = "Übung 3: Asynchronmaschine";
    Real next = 0.1;
    auto set = [&next](Real& field) {
        field = next;
        next = std::nextafter(next * 1.7, 100.0); // not short in decimal
    };
    set(d.PhaseShifter.Xsh);
    set(d.PhaseShifter.XsSigma);
    set(d.PhaseShifter.If0);
    set(d.PhaseShifter.Amu);
    for (InductionMachineData* m : {&d.InductionModel, &d.InductionReal, &d.InductionLoading}) {
        set(m->Us);
        set(m->Rs);
        set(m->XsSigma);
        set(m->Rr);
        set(m->XrSigma);
        set(m->Xh);
        set(m->RFe);
        set(m->f);
        set(m->polePairs);
    }
    set(d.DoublyFed.Imu);
    set(d.SalientPole.Xd);
    set(d.SalientPole.Xq);
    set(d.SalientPole.Us);
    for (Real& up : d.SalientPole.Up) {
        set(up);
    }
    set(d.SynchronousDiagram.Us);
    set(d.SynchronousDiagram.Rs);
    set(d.SynchronousDiagram.Xh);
    set(d.SynchronousDiagram.XsSigma);
    set(d.SynchronousDiagram.MiMax);
    set(d.SynchronousDiagram.IfMax);
    LoadStepData& s = d.LoadStep;
    for (Real* field : {&s.Lf, &s.Ld, &s.Lq, &s.M, &s.Rf, &s.Rs, &s.Theta, &s.OmegaS, &s.U, &s.uf,
                        &s.MwSmall, &s.MwLarge, &s.T1, &s.T2, &s.A}) {
        set(*field);
    }
    // The tables a file set decide where the data's title stands.
    d.TablesSet.names = {"induction_real", "salient_pole", "load_step"};
    // The keys it set say which values are given and which built in.
    d.Source.keys = {"induction_real.Rr", "induction_real.pole_pairs", "salient_pole.Up",
                     "load_step.A"};
    return d;
}

TEST(MachineDataNumbers, EveryFieldComesBackBitForBit) {
    const MachineData sent = EveryFieldChanged();
    // 4 phase shifter, 3 x 9 induction circuits, 1 doubly fed, 3 + 4 salient pole,
    // 6 synchronous diagram, 15 load step; then a flag for each of the 8 tables and one for
    // each of the 57 keys.
    ASSERT_EQ(MachineDataNumberCount(), 125u);
    const std::vector<Real> numbers = MachineDataNumbers(sent);
    ASSERT_EQ(numbers.size(), 125u);
    MachineData received;
    ASSERT_TRUE(MachineDataFromNumbers(sent.Title, numbers, MachineDataOrigin::Link, &received));
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(received.Title, sent.Title);
    EXPECT_EQ(received.TablesSet.names, sent.TablesSet.names);
    EXPECT_EQ(received.Source.keys, sent.Source.keys);
    EXPECT_EQ(received.Source.origin, MachineDataOrigin::Link);
    EXPECT_TRUE(MachineDataNumbers(received) == numbers);
}

// The row's order is the template file's: table by table, an array's numbers in turn.
TEST(MachineDataNumbers, RowFollowsTheTemplateOrder) {
    std::vector<Real> numbers(MachineDataNumberCount());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = static_cast<Real>(i);
    }
    MachineData d;
    ASSERT_TRUE(MachineDataFromNumbers("", numbers, MachineDataOrigin::File, &d));
    EXPECT_EQ(d.PhaseShifter.Xsh, 0.0);
    EXPECT_EQ(d.PhaseShifter.Amu, 3.0);
    EXPECT_EQ(d.InductionModel.Us, 4.0);
    EXPECT_EQ(d.InductionModel.polePairs, 12.0);
    EXPECT_EQ(d.InductionReal.Us, 13.0);
    EXPECT_EQ(d.DoublyFed.Imu, 22.0);
    EXPECT_EQ(d.SalientPole.Xd, 23.0);
    EXPECT_EQ(d.SalientPole.Up[0], 26.0);
    EXPECT_EQ(d.SalientPole.Up[3], 29.0);
    EXPECT_EQ(d.SynchronousDiagram.Us, 30.0);
    EXPECT_EQ(d.InductionLoading.f, 43.0);
    EXPECT_EQ(d.InductionLoading.polePairs, 44.0);
    EXPECT_EQ(d.LoadStep.Lf, 45.0);
    EXPECT_EQ(d.LoadStep.A, 59.0);
    // The flags of the tables, in the same order: every number but 0 sets a table.
    EXPECT_EQ(d.TablesSet.names,
              (std::vector<std::string>{"phase_shifter", "induction_model", "induction_real",
                                        "doubly_fed", "salient_pole", "synchronous_diagram",
                                        "induction_loading", "load_step"}));
    // Then the flags of the keys, one a key (an array is one key).
    EXPECT_EQ(d.Source.keys.size(), 57u);
    EXPECT_EQ(d.Source.keys.front(), "phase_shifter.Xsh");
    EXPECT_EQ(d.Source.keys[12], "induction_model.pole_pairs");
    EXPECT_EQ(d.Source.keys[26], "salient_pole.Up");
    EXPECT_EQ(d.Source.keys.back(), "load_step.A");
    numbers[60] = 0.0;
    numbers[67] = 0.0;
    numbers[68] = 0.0;
    numbers[124] = 0.0;
    ASSERT_TRUE(MachineDataFromNumbers("", numbers, MachineDataOrigin::File, &d));
    EXPECT_EQ(d.TablesSet.names.front(), "induction_model");
    EXPECT_EQ(d.TablesSet.names.back(), "induction_loading");
    EXPECT_EQ(d.Source.keys.front(), "phase_shifter.Xs_sigma");
    EXPECT_EQ(d.Source.keys.back(), "load_step.T2");
}

TEST(MachineDataNumbers, RowOfAnotherLengthIsRefused) {
    const MachineData before = EveryFieldChanged();
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{60}, std::size_t{68}, std::size_t{124}, std::size_t{126}}) {
        SCOPED_TRACE(size);
        MachineData d = before;
        const std::vector<Real> numbers(size, 1.0);
        EXPECT_FALSE(MachineDataFromNumbers("title", numbers, MachineDataOrigin::File, &d));
        EXPECT_TRUE(d == before);
    }
}

} // namespace
