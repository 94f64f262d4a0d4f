// The table store and its CSV files: field quoting, number text, the files of the headless
// {csv:} item and the numbered files of the save key.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_headless.h"
#include "platform/console.h"
#include "platform/data_tables.h"
#include "platform/key_script.h"
#include "platform/png_writer.h"

namespace {

// Checks table values on their way to a file: first the number formats and the quoting of text,
// then whole tables as CSV text, then the files written from the table store. That store is shared
// by the whole process, so the tests that publish tables clear it before and after. A table is
// published first, filled through the reference that comes back, and written under a stem or a
// free number. The last tests reach the same writer through a key script.
DataField Text(const std::string& text) {
    DataField field;
    field.kind = DataField::Kind::Text;
    field.text = text;
    return field;
}

// The decimals are those the program shows on its screen. They can add digits to the CSV text but
// never pad it: 761.0 with one decimal is written as 761.
DataField Number(Real value, int decimals = 0) {
    DataField field;
    field.kind = DataField::Kind::Number;
    field.number = value;
    field.shownDecimals = decimals;
    return field;
}

// Reads in binary mode, so line ends are compared byte for byte. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The process id keeps test runs going on at the same time apart. A folder already there is
// removed first, since a failed ASSERT leaves a test before its own clean-up and the id can come
// round again.
std::filesystem::path FreshFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kv-tables-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(DataTables, NumbersHaveTenSignificantDigitsOrTheDecimalsShown) {
    const struct {
        Real value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 2, "0"},
        {-0.0, 2, "0"},
        {1.0, 0, "1"},
        {114.0123456789123, 1, "114.0123457"},
        {-0.5, 0, "-0.5"},
        {0.1, 0, "0.1"},
        {761.0, 1, "761"},
        {1.0 / 3.0, 3, "0.3333333333"},
        // A large number shown with two decimals keeps them.
        {123456789012.345, 2, "123456789012.35"},
        {1.0e-7, 0, "1e-07"},
        {std::nan(""), 2, ""},
        {HUGE_VAL, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The finer of the two rules wins. 114.0123456789123 shown with one decimal still gets ten
        // digits, while 123456789012.345 has twelve digits before the point and needs its two
        // decimals to keep the fraction. NaN and infinity become an empty text.
        EXPECT_EQ(FormatDataNumber(c.value, c.decimals), c.text);
    }
}

// The fast integer path agrees with the C library's %.10g wherever it is taken.
TEST(DataTables, NumbersAgreeWithPrintfTenDigits) {
    // A fixed seed gives the same values in every run, so a failure can be repeated.
    std::uint64_t state = 12345;
    const auto next = [&state] {
        // The unsigned product wraps at 2^64, which is the modulus of this generator.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits fit a double exactly, so the quotient is at least 0 and always below
        // 1.
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
    };
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // Magnitudes run from 1e-6 to 1e11. That crosses 1e-4, below which %g turns to an
        // exponent, and 1e10, from which ten digits no longer hold the whole part.
        const double magnitude = std::pow(10.0, -6.0 + 17.0 * next());
        const double value = (next() < 0.5 ? -1.0 : 1.0) * magnitude;
        char expected[64] = {};
        std::snprintf(expected, sizeof expected, "%.10g", value);
        const std::string got = FormatDataNumber(value, 0);
        if (got != expected) {
            ADD_FAILURE() << got << " != " << expected;
            // One wrong value ends the loop, so a broken format gives one message here and not
            // thousands; the count below then shows how far it came.
            break;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 200000);
    // Round and edge values.
    for (const double value : {1e-4, 9.9999999995e-5, 999999999.5, 999999999.4, 0.5, 12.0, 1e8,
                               123456.789, 2.5e-3, 100.0, 0.1 + 0.2}) {
        char expected[64] = {};
        std::snprintf(expected, sizeof expected, "%.10g", value);
        EXPECT_EQ(FormatDataNumber(value, 0), expected);
    }
}

TEST(DataTables, ShownNumbersHaveFourSignificantDigits) {
    const struct {
        Real value;
        const char* text;
    } cases[] = {
        {0.44123, "0.4412"},
        {-0.44127, "-0.4413"},
        {0.5, "0.5000"}, // trailing zeros carry the digits
        {12.3456, "12.35"},
        {3.0, "3.000"},
        {100.0, "100.0"},
        {1000.0, "1000"},
        {1e-4, "0.0001000"}, // the smallest in fixed point
        {0.001234567, "0.001235"},
        // Rounding that carries into the next decade keeps four digits.
        {9.9996, "10.00"},
        {0.99996, "1.000"},
        {0.0099996, "0.01000"},
        {999.96, "1000"},
        {9999.6, "10000"},
        // From 10000 on a whole number, however many digits.
        {12345.6, "12346"},
        {-12345.6, "-12346"},
        {1e20, "100000000000000000000"},
        // Below 0.0001 with an exponent.
        {0.0000123456, "1.235e-05"},
        {-9.99996e-5, "-1.000e-04"},
        {0.0, "0"},
        {-0.0, "0"},
        {std::nan(""), ""},
        {HUGE_VAL, ""},
        {-HUGE_VAL, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The decimals follow from the place of the first digit: 12.3456 has two digits before the
        // point and keeps two after it, while 0.001234567 needs six decimals for its four digits.
        EXPECT_EQ(FormatShownNumber(c.value), c.text);
    }
}

// Over many magnitudes: four significant digits (a whole number from 10000 on), and the text
// within half a unit of its last digit of the value.
TEST(DataTables, ShownNumbersStayWithinHalfTheirLastDigit) {
    std::uint64_t state = 987654321;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / static_cast<double>(1ULL << 53);
    };
    for (int i = 0; i < 20000; ++i) {
        // From 1e-7 to 1e7, so that the exponent form, the fixed form and the whole numbers all
        // occur.
        const double value = (next() < 0.5 ? -1.0 : 1.0) * std::pow(10.0, -7.0 + 14.0 * next());
        const std::string text = FormatShownNumber(value);
        SCOPED_TRACE(text);
        const std::size_t e = text.find('e');
        // Without an exponent e is npos, and substr then takes the whole text.
        const std::string mantissa = text.substr(0, e);
        std::string digits;
        for (const char ch : mantissa) {
            if (ch >= '0' && ch <= '9') {
                digits += ch;
            }
        }
        // Leading zeros are not significant: 0.001235 gives 0001235 and then 1235. The min covers
        // a text of zeros alone, where the search returns npos.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        const std::size_t point = mantissa.find('.');
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
        const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
        if (std::fabs(value) < 1e4) {
            ASSERT_EQ(digits.size(), 4u);
        } else {
            ASSERT_EQ(point, std::string::npos);
        }
        // The value before rounding chooses the form, as in the table above, where -9.99996e-5
        // rounds up to -1.000e-04 and still keeps its exponent.
        ASSERT_EQ(std::fabs(value) < 1e-4, e != std::string::npos);
        // For 1.235e-05 the exponent is -5 and there are three decimals, so the last digit counts
        // 1e-8.
        const double unit = std::pow(10.0, exponent - decimals);
        // The small factor leaves room for the rounding of pow, stod and the difference itself
        // when a value lies almost midway between two texts.
        ASSERT_LE(std::fabs(std::stod(text) - value), 0.5 * unit * (1.0 + 1e-9));
    }
}

TEST(DataTables, CsvQuotesFieldsWithCommaQuoteOrLineBreak) {
    DataTable table{"werte", {"name", "value", "unit"}, {}, {}};
    table.rows.push_back({Text("Is"), Number(114.25, 2), Text("A")});
    table.rows.push_back({Text("cos(Phi), ind."), Number(0.5), Text("")});
    // A quote inside a field is doubled and the field enclosed in quotes; a default DataField
    // leaves nothing between its commas.
    table.rows.push_back({Text("say \"x\""), DataField{}, Text("a\nb")});
    // A lone carriage return counts as a line break and is quoted as well.
    table.rows.push_back({Text("Iµ"), Number(-66.0), Text("°\r")});
    EXPECT_EQ(DataTableCsv(table), "name,value,unit\n"
                                   "Is,114.25,A\n"
                                   "\"cos(Phi), ind.\",0.5,\n"
                                   "\"say \"\"x\"\"\",,\"a\nb\"\n"
                                   "Iµ,-66,\"°\r\"\n");
    // Compact rows of numbers follow, NaN as an empty field.
    table.numbers = {1.0, std::nan(""), 0.25, -2.0, 3.0, 4.5};
    // The flat list has no row marks: the three header names cut its six numbers into two rows,
    // which come after the rows of fields.
    EXPECT_TRUE(DataTableCsv(table).ends_with("Iµ,-66,\"°\r\"\n1,,0.25\n-2,3,4.5\n"));
}

// A text that a spreadsheet would run as a formula is written with a leading quote; numbers,
// also negative ones, and a sign before letters alone (the program's symbols) stay as they are.
TEST(DataTables, TextCellsThatWouldStartAFormulaGetAQuote) {
    const struct {
        const char* text;
        const char* csv;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"=1+1", "'=1+1"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
        {"=A1,B1", "\"'=A1,B1\""},
        {"-sh -s", "'-sh -s"},
        {"-", "'-"},
        {"-µ", "'-µ"},
        {"+U", "+U"},
        {"-V", "-V"},
        {"-sh", "-sh"},
        {"-A1", "'-A1"},
        {"a=b", "a=b"},
        {" =1", " =1"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The leading quote goes in first and the CSV quoting follows, so =A1,B1 ends up with the
        // single quote inside the double ones. After a sign only plain letters count as a symbol:
        // a digit, a blank, the µ or nothing at all brings the quote.
        EXPECT_EQ(CsvTextField(c.text), c.csv);
    }
    DataTable table{"werte", {"name", "value", "unit"}, {}, {}};
    // The same minus sign is kept bare in the number field and gets a quote in the text field, so
    // the kind of the field decides and not its characters.
    table.rows.push_back({Text("=1+1"), Number(-2.5, 1), Text("-A1")});
    table.numbers = {-1.0, -0.25, 3.0};
    EXPECT_EQ(DataTableCsv(table), "name,value,unit\n'=1+1,-2.5,'-A1\n-1,-0.25,3\n");
}

// A table far longer than one piece of the streamed file is written exactly as its CSV text.
TEST(DataTables, LongTablesAreWrittenInPiecesWithTheSameBytes) {
    const auto folder = FreshFolder("stream");
    ClearDataTables();
    DataTable& table = PublishDataTable("verlauf", {"Lauf", "t [s]", "x"});
    for (int i = 0; i < 60000; ++i) {
        // Three values for each pass, matching the three header names, make one row.
        table.numbers.insert(table.numbers.end(), {1.0, 0.25 * i, std::sin(0.001 * i)});
    }
    std::string error;
    // The first argument is a stem, not a file name: a dash, the table's name and .csv are added.
    // The list of paths may be null.
    ASSERT_TRUE(WriteDataTables((folder / "run").string(), nullptr, &error)) << error;
    const std::string text = DataTableCsv(table);
    // Makes sure the table really is long, since a short one would not put the writing in pieces
    // to the test.
    EXPECT_GT(text.size(), 1'000'000u);
    EXPECT_EQ(ReadAll(folder / "run-verlauf.csv"), text);
    ClearDataTables();
    std::filesystem::remove_all(folder);
}

TEST(DataTables, PublishingAgainReplacesTheTableInItsPlace) {
    ClearDataTables();
    PublishDataTable("werte", {"name"}).rows.push_back({Text("a")});
    PublishDataTable("kurve", {"s"}).rows.push_back({Number(1.0)});
    // The table comes back empty with the new header and stays first, ahead of kurve, which keeps
    // its row.
    DataTable& again = PublishDataTable("werte", {"name", "value"});
    EXPECT_TRUE(again.rows.empty());
    ASSERT_EQ(CurrentDataTables().size(), 2u);
    EXPECT_EQ(CurrentDataTables()[0].name, "werte");
    EXPECT_EQ(CurrentDataTables()[0].header.size(), 2u);
    EXPECT_EQ(CurrentDataTables()[1].rows.size(), 1u);
    ClearDataTables();
    EXPECT_TRUE(CurrentDataTables().empty());
}

// A reader of the tables sees every change by the generation alone, a look (FindDataTable,
// CurrentDataTables) changes nothing.
TEST(DataTables, GenerationCountsEveryChange) {
    ClearDataTables();
    const std::uint64_t cleared = DataTablesGeneration();
    DataTable& values = PublishDataTable("werte", {"name", "value", "unit"});
    const std::uint64_t published = DataTablesGeneration();
    EXPECT_GT(published, cleared);
    // A row added through the reference does not go through the store, so NoteDataTableRows has to
    // follow for readers to notice it.
    values.rows.push_back({Text("Is"), Number(0.5), Text("A")});
    NoteDataTableRows();
    const std::uint64_t rows = DataTablesGeneration();
    EXPECT_GT(rows, published);
    EXPECT_NE(FindDataTable("werte"), nullptr);
    EXPECT_EQ(CurrentDataTables().size(), 1u);
    EXPECT_EQ(DataTablesGeneration(), rows);
    PublishDataTable("werte", {"name", "value", "unit"}); // the same table emptied
    const std::uint64_t emptied = DataTablesGeneration();
    EXPECT_GT(emptied, rows);
    ClearDataTables();
    EXPECT_GT(DataTablesGeneration(), emptied);
    ClearDataTables(); // an empty store cleared again is a change too: a screen started
    // The clearing before raised the count by at least one; going beyond emptied + 1 takes a
    // further step from this one.
    EXPECT_GT(DataTablesGeneration(), emptied + 1);
}

TEST(DataTables, WritesOneFilePerTableAndNamesTheFileThatFails) {
    const auto folder = FreshFolder("stem");
    ClearDataTables();
    PublishDataTable("werte", {"name", "value", "unit"})
        .rows.push_back({Text("x"), Number(2.5), Text("V")});
    PublishDataTable("kurve", {"s [1]"}).rows.push_back({Number(0.25)});
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(WriteDataTables((folder / "run").string(), &paths, &error)) << error;
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(ReadAll(folder / "run-werte.csv"), "name,value,unit\nx,2.5,V\n");
    EXPECT_EQ(ReadAll(folder / "run-kurve.csv"), "s [1]\n0.25\n");

    std::filesystem::create_directory(folder / "run-kurve.csv.dir");
    std::filesystem::remove(folder / "run-kurve.csv");
    // A folder under the table's own file name cannot be written by any user, so the failure does
    // not depend on access rights.
    std::filesystem::create_directory(folder / "run-kurve.csv");
    EXPECT_FALSE(WriteDataTables((folder / "run").string(), nullptr, &error));
    EXPECT_NE(error.find("run-kurve.csv"), std::string::npos) << error;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    ClearDataTables();
    std::filesystem::remove_all(folder);
}

TEST(DataTables, NumberedSaveSharesTheScreenshotNumbersAndNeverReplaces) {
    const auto folder = FreshFolder("numbered");
    // Pictures and tables count together: 3 is taken by a picture and 4 by a table, so the next
    // save gets 5.
    std::ofstream(folder / "kelvanor-0003.png") << "png";
    std::ofstream(folder / "kelvanor-0004-werte.csv") << "old";
    ClearDataTables();
    std::vector<std::string> paths;
    std::string error;
    // With no tables there is nothing to save: the call fails and names no path.
    EXPECT_FALSE(SaveDataTablesNumbered(folder.string(), &paths, &error));
    EXPECT_TRUE(paths.empty());

    PublishDataTable("werte", {"name"}).rows.push_back({Text("a")});
    PublishDataTable("kurve", {"x"}).rows.push_back({Number(1.0)});
    ASSERT_TRUE(SaveDataTablesNumbered(folder.string(), &paths, &error)) << error;
    ASSERT_EQ(paths.size(), 2u);
    // Both files of one save carry the same number, and the paths come in the order of publishing.
    EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "kelvanor-0005-werte.csv");
    EXPECT_EQ(std::filesystem::path(paths[1]).filename(), "kelvanor-0005-kurve.csv");
    EXPECT_EQ(ReadAll(folder / "kelvanor-0004-werte.csv"), "old");
    EXPECT_EQ(ReadAll(folder / "kelvanor-0005-werte.csv"), "name\na\n");

    paths.clear();
    // The tables have not changed, yet a second save takes a new number instead of writing over
    // the first.
    ASSERT_TRUE(SaveDataTablesNumbered(folder.string(), &paths, &error)) << error;
    EXPECT_EQ(std::filesystem::path(paths.at(0)).filename(), "kelvanor-0006-werte.csv");
    // A screenshot takes the next number after the tables.
    std::string shot;
    ASSERT_TRUE(SaveScreenshot(folder.string(), &shot, &error)) << error;
    EXPECT_EQ(std::filesystem::path(shot).filename(), "kelvanor-0007.png");
    ClearDataTables();
    std::filesystem::remove_all(folder);
}

TEST(DataTables, KeyScriptCsvItemNeedsAStem) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("a{csv:out/x}", &items, &error)) << error;
    // The plain key a is an item of its own, so the csv item comes second.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].kind, ItemKind::Csv);
    EXPECT_EQ(items[1].file, "out/x");
    items.clear();
    EXPECT_FALSE(ParseKeyScript("{csv:}", &items, &error));
    EXPECT_NE(error.find("stem"), std::string::npos) << error;
}

// The runner writes the tables the program holds when it waits for the key after the item,
// and a file it cannot write is reported as a failed output.
TEST(DataTables, HeadlessCsvItemWritesTheCurrentTables) {
    const auto folder = FreshFolder("headless");
    InstallHeadlessBackend();
    std::string error;
    // The first stem lies in a folder that exists, the second in one that does not, so one output
    // succeeds and the other fails.
    const std::string script = "a{csv:" + (folder / "one").string() +
                               "}b{csv:" + (folder / "missing" / "two").string() + "}";
    ASSERT_TRUE(AppendKeyScript(script, &error)) << error;
    // The program's loop has no exit of its own; the run ends when the script has no more keys.
    const int code = RunProgram([] {
        ClearDataTables();
        for (;;) {
            const char key = ReadKey();
            // Publishing replaces the table for each key. The first csv item is carried out while
            // the program waits for b, so its file holds a alone.
            PublishDataTable("werte", {"key"}).rows.push_back({Text(std::string(1, key))});
        }
    });
    // The failed second file does not change the exit code; it shows only in HeadlessOutputFailed.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(HeadlessOutputFailed());
    EXPECT_EQ(ReadAll(folder / "one-werte.csv"), "key\na\n");
    // The writer does not create a missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    ClearDataTables();
    std::filesystem::remove_all(folder);
}

} // namespace
