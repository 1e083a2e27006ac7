/*
 * Pins down how FileParser reads properties, groups and files, including what it leaves behind on
 * malformed input. MemoryParser runs a parser over a string, ReadOne turns one typed read into
 * text, and tables of cases compare that text and the unread remainder with what is expected. The
 * group tests walk nested blocks in the order a menu or level reader would, and the Load tests use
 * real files, a folder, a FIFO and a device. Tests that collect mismatches point the shared
 * FileParser::_gMismatches at a local vector and reset it afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/RegularFile.h"
#include "fileio/FileParser.h"
#include "support/MediaFixtures.h"

namespace {

// A parser reading from a copy of text held in memory.
class MemoryParser {
public:
    explicit MemoryParser(const std::string& text) : _text(text)
    {
        // The stream uses the buffer of _text, not the caller's string, so a temporary may be
        // passed in. Changing _text afterwards could move the buffer away from under the stream.
        _parser._file = fmemopen(&_text[0], _text.size(), "r");
    }
    // Drains the stream from wherever the last read stopped, so it must come after the read under
    // test, and a second call gives an empty string.
    std::string Rest()
    {
        std::string rest;
        // An int, so that EOF stays distinct from a byte of value 255.
        int c;
        while ((c = std::fgetc(_parser._file)) != EOF)
            rest += static_cast<char>(c);
        return rest;
    }
    // Declared before _parser, so it is built first and destroyed last; the stream's buffer exists
    // for the parser's whole life.
    std::string _text;
    FileParser _parser;
};

// kObject passes a separate prefix, as in "submenu = menu3" with prefix "menu". kObjectSelf uses
// the overload without one, where the key is its own prefix, as in "model = model07".
enum Kind { kString, kInt, kFloat, kBool, kObject, kObjectSelf, kList };

struct ReadCase {
    const char* name;
    std::string text;
    Kind kind;
    const char* key;
    // Used by kObject alone; other kinds leave it empty.
    const char* prefix;
    std::string expected; // the value read, as text
    std::string rest;     // what the next reader sees
};

// Each number or flag starts from a value the text does not contain, so the result tells a read
// that stored something from one that left the variable alone. The stream is left where the reader
// stopped, for Rest to inspect.
std::string ReadOne(FileParser& parser, const ReadCase& c)
{
    char buffer[255];
    char number[64];
    switch (c.kind) {
    case kString:
        // Filled without a terminator, so the returned text is right only if the reader writes its
        // own, even for an empty string.
        std::memset(buffer, 'Z', sizeof buffer);
        parser.ReadStringProperty(c.key, buffer);
        return buffer;
    case kList:
        parser.ReadListProperty(c.key, buffer);
        return buffer;
    case kInt: {
        // Unreadable numbers must leave this as it is, so cases such as "size = abc" expect 77.
        int value = 77;
        parser.ReadIntProperty(c.key, value);
        std::snprintf(number, sizeof number, "%i", value);
        return number;
    }
    case kFloat: {
        float value = 77.0f;
        parser.ReadFloatProperty(c.key, value);
        std::snprintf(number, sizeof number, "%g", value);
        return number;
    }
    case kBool: {
        // Starts true, so an expected "false" proves that the reader stored a value: a flag it
        // does not recognise is cleared, not kept.
        bool value = true;
        parser.ReadBoolProperty(c.key, value);
        return value ? "true" : "false";
    }
    case kObject:
    case kObjectSelf: {
        int value = 77;
        if (c.kind == kObject)
            parser.ReadObjectProperty(c.key, c.prefix, value);
        else
            parser.ReadObjectProperty(c.key, value);
        std::snprintf(number, sizeof number, "%i", value);
        return number;
    }
    }
    // Not reached for any Kind, as each case returns; it gives the function a result on every
    // path.
    return "";
}

// Long enough to overfill a 255-byte buffer. The reader takes 254 characters and drops the last
// two as if they were the closing quote and line feed, which leaves 252; the remaining 46 stay in
// the stream. It must stay above kCases, whose initialiser uses it.
const std::string kLong300(300, 'a');

// Strings lose their last two characters whatever they are: "Hi\" \n" gives Hi\" because the space
// and line feed go, and "other = 5\n" gives "other = ". Numbers stop at the first character that
// does not fit: "skybox" against the key "size" loses its matching s and leaves "kybox", and
// "model08" is read as octal 0 and leaves the 8. After a string or number whitespace is skipped up
// to the next text, but after a list it is kept.
const ReadCase kCases[] = {
    {"string", "name = \"Hello World\"\nnext", kString, "name", "", "Hello World", "next"},
    {"string without spaces round =", "name=\"Hi\"\nnext", kString, "name", "", "Hi", "next"},
    {"string with much whitespace round =", "name \t=\t \"Hi\"\nnext", kString, "name", "", "Hi", "next"},
    {"empty string", "name = \"\"\nnext", kString, "name", "", "", "next"},
    {"space after the closing quote keeps it", "name = \"Hi\" \nnext", kString, "name", "", "Hi\"", "next"},
    {"carriage return keeps the closing quote", "name = \"Hi\"\r\nnext", kString, "name", "", "Hi\"", "next"},
    {"quotes inside a string", "name = \"a \"b\" c\"\nnext", kString, "name", "", "a \"b\" c", "next"},
    {"blank lines and indentation after a string", "name = \"Hi\"\n\n\t  next", kString, "name", "", "Hi", "next"},
    {"missing string line takes the next line", "other = 5\nnext", kString, "name", "", "other = ", "next"},
    {"string at the end of the file", "name = \"", kString, "name", "", "", ""},
    {"string of one character before the end", "name = \"x", kString, "name", "", "", ""},
    {"long string is cut and the rest stays", "name = \"" + kLong300 + "\"\nnext", kString, "name", "",
     std::string(252, 'a'), std::string(46, 'a') + "\"\nnext"},
    {"flag YES", "music = \"YES\"\nnext", kBool, "music", "", "true", "next"},
    {"flag ON", "music = \"ON\"\nnext", kBool, "music", "", "true", "next"},
    {"flag yes", "music = \"yes\"\nnext", kBool, "music", "", "false", "next"},
    {"flag on", "music = \"on\"\nnext", kBool, "music", "", "false", "next"},
    {"flag TRUE", "music = \"TRUE\"\nnext", kBool, "music", "", "false", "next"},
    {"flag 1", "music = \"1\"\nnext", kBool, "music", "", "false", "next"},
    {"flag YES without quotes takes the line", "music = YES\nnext", kBool, "music", "", "false", "next"},
    {"integer", "size = 42\nnext", kInt, "size", "", "42", "next"},
    {"negative integer without spaces", "size=-12\n\nnext", kInt, "size", "", "-12", "next"},
    {"hexadecimal integer", "size = 0x10\nnext", kInt, "size", "", "16", "next"},
    {"octal integer", "size = 010\nnext", kInt, "size", "", "8", "next"},
    {"non-numeric integer keeps the value", "size = abc\nnext", kInt, "size", "", "77", "abc\nnext"},
    {"missing integer line, other first letter", "fog = 1\n", kInt, "size", "", "77", "fog = 1\n"},
    {"missing integer line, same first letter", "skybox = 3\n", kInt, "size", "", "77", "kybox = 3\n"},
    {"integer at the end of the file", "size = ", kInt, "size", "", "77", ""},
    {"float", "height = 1.5\nnext", kFloat, "height", "", "1.5", "next"},
    {"float with exponent", "height = -2e1\nnext", kFloat, "height", "", "-20", "next"},
    {"non-numeric float keeps the value", "height = x\n", kFloat, "height", "", "77", "x\n"},
    {"reference", "submenu = menu3\nnext", kObject, "submenu", "menu", "3", "next"},
    {"reference naming its key", "model = model07\nnext", kObjectSelf, "model", "", "7", "next"},
    {"reference with leading zero and an 8", "model = model08\nnext", kObjectSelf, "model", "", "0", "8\nnext"},
    {"list keeps quotes, skips no whitespace", "values = {\"a\",\"b\"}\n  next", kList, "values", "",
     "\"a\",\"b\"", "  next"},
    {"empty list", "values = {}\nnext", kList, "values", "", "", "next"},
    {"key with a percent sign is plain text", "a%sb = 5\nnext", kInt, "a%sb", "", "5", "next"},
};

} // namespace

TEST(FileParser, ReadsPropertiesByTheMatchingRules)
{
    // Noting mismatches (as the checker does) changes nothing of what is read.
    std::vector<FileParser::Mismatch> mismatches;
    for (bool noting : {false, true}) {
        FileParser::_gMismatches = noting ? &mismatches : nullptr;
        for (const ReadCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (noting ? ", noting mismatches" : ""));
            // A fresh parser per case, so a stream position left by one malformed line cannot
            // affect the next.
            MemoryParser memory(c.text);
            ASSERT_NE(memory._parser._file, nullptr);
            // The value is read first, since Rest consumes what remains.
            EXPECT_EQ(c.expected, ReadOne(memory._parser, c));
            EXPECT_EQ(c.rest, memory.Rest());
        }
    }
    FileParser::_gMismatches = nullptr;
    // The table holds malformed lines, so an empty vector would mean that noting was never on and
    // the second pass proved nothing.
    EXPECT_FALSE(mismatches.empty());
}

// Each case: its text, read after a clean line and a blank one, and the first
// mismatch's line and reason (line 0: none noted).
TEST(FileParser, NotesTheFirstMismatchOfALine)
{
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        const char* key;
        int line;
        const char* reason;
    } cases[] = {
        {"clean string", "name = \"x\"\n", kString, "name", 0, ""},
        {"clean number", "size = 12\n", kInt, "size", 0, ""},
        {"flag OFF is clean", "show = \"OFF\"\n", kBool, "show", 0, ""},
        {"another key", "other = \"x\"\n", kString, "name", 3, "another name"},
        {"no equals sign", "name \"x\"\n", kString, "name", 3, "no = after"},
        {"no quotes", "name = x\n", kString, "name", 3, "not in double quotes"},
        {"no closing quote", "name = \"x\n", kString, "name", 3, "does not end with \""},
        {"no line feed at the end", "name = \"x\"", kString, "name", 3, "no line feed"},
        {"cut string", "name = \"" + kLong300 + "\"\n", kString, "name", 3, "longer than 252"},
        {"end of file", "", kInt, "size", 3, "the file ends here"},
        {"no number", "size = big\n", kInt, "size", 3, "no number"},
        {"octal 8", "model = model08\n", kObjectSelf, "model", 3, "leading 0 is octal"},
        {"text after a number", "size = 12px\n", kInt, "size", 3, "text after the number"},
        {"float with a suffix", "density = 0.5f\n", kFloat, "density", 3, "text after the number"},
        {"flag other than YES or NO", "show = \"TRUE\"\n", kBool, "show", 3, "reads as NO"},
        {"list without brace", "values = \"a\"}\n", kList, "values", 3, "does not start with {"},
        {"list without closing brace", "values = {\"a\"\n", kList, "values", 3, "does not end with }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FileParser::Mismatch> mismatches;
        FileParser::_gMismatches = &mismatches;
        MemoryParser memory("first = 1\n\n" + c.text);
        int first = 0;
        memory._parser.ReadIntProperty("first", first);
        // ReadOne looks at the kind, key and prefix, so the expected value and rest can stay
        // empty.
        ReadCase read = {c.name, c.text, c.kind, c.key, "", "", ""};
        ReadOne(memory._parser, read);
        // Reset before the checks, because a failing ASSERT returns and the vector is destroyed.
        FileParser::_gMismatches = nullptr;
        EXPECT_EQ(1, first);
        if (c.line == 0) {
            // The message is built only when the expectation fails, which means that there is an
            // element 0 to show.
            EXPECT_TRUE(mismatches.empty()) << mismatches[0]._reason;
            continue;
        }
        ASSERT_FALSE(mismatches.empty());
        EXPECT_EQ(c.line, mismatches[0]._line);
        // Matches part of the reason, so its wording may grow around the tested phrase. Later
        // notes for the same line are not checked.
        EXPECT_NE(std::string::npos, mismatches[0]._reason.find(c.reason)) << mismatches[0]._reason;
    }
}

namespace {

// Two outer groups with inner ones. Item b has a line more than the others, which ReadMenu reads
// when it sees the id 199.
const char kMenu[] =
    "screen one\n"
    "{\n"
    "\tcaption = \"First\"\n"
    "\titem a\n"
    "\t{\n"
    "\t\tid = 101\n"
    "\t}\n"
    "\titem b\n"
    "\t{\n"
    "\t\tid = 199\n"
    "\t\tvalues = {\"x\",\"y\"}\n"
    "\t}\n"
    "}\n"
    "screen two\n"
    "{\n"
    "\tcaption = \"Second\"\n"
    "\titem c\n"
    "\t{\n"
    "\t\tid = 7\n"
    "\t}\n"
    "}\n";

// Reads a menu-shaped text: "caption:id,id;caption:id;".
std::string ReadMenu(const std::string& text)
{
    MemoryParser memory(text);
    FileParser& parser = memory._parser;
    std::string seen;
    // Counts outer and inner groups together, so a reader that fails to advance ends the test with
    // a wrong string and not with an endless loop.
    int guard = 0;
    // There is no call that ends an outer group: the ReadInnerGroup that returns false and the
    // next ReadOuterGroup get past its closing brace between them.
    while (parser.ReadOuterGroup() && ++guard < 10) {
        char caption[255];
        parser.ReadStringProperty("caption", caption);
        seen += caption;
        seen += ":";
        while (parser.ReadInnerGroup() && ++guard < 20) {
            // An id that could not be read shows up as "-1," in the result.
            int id = -1;
            parser.ReadIntProperty("id", id);
            seen += std::to_string(id) + ",";
            // The list must be read before EndInnerGroup, which would otherwise meet the values
            // line where it looks for the closing brace.
            if (id == 199) {
                char values[255];
                parser.ReadListProperty("values", values);
                seen += std::string("[") + values + "]";
            }
            parser.EndInnerGroup();
        }
        seen += ";";
    }
    return seen;
}

} // namespace

TEST(FileParser, ReadsSequencesOfGroups)
{
    EXPECT_EQ("First:101,199,[\"x\",\"y\"];Second:7,;", ReadMenu(kMenu));
    // A well-formed text is read without a single note.
    std::vector<FileParser::Mismatch> mismatches;
    FileParser::_gMismatches = &mismatches;
    EXPECT_EQ("First:101,199,[\"x\",\"y\"];Second:7,;", ReadMenu(kMenu));
    FileParser::_gMismatches = nullptr;
    EXPECT_TRUE(mismatches.empty()) << mismatches[0]._line << ": " << mismatches[0]._reason;
}

TEST(FileParser, TrailingBlankLinesEndTheSequenceLikeTheEndOfFile)
{
    // If the trailing whitespace were taken for another group, the second result would have an
    // extra caption and semicolon at its end.
    EXPECT_EQ(ReadMenu(kMenu), ReadMenu(std::string(kMenu) + "\n\n  \n\t\n"));
}

TEST(FileParser, BlankLineBetweenScreensBecomesTheHeader)
{
    std::string text(kMenu);
    text.insert(text.find("screen two"), "\n");
    // The real header line is then read as the caption.
    EXPECT_NE(std::string::npos, ReadMenu(text).find("creen tw"));
}

TEST(FileParser, NamedGroupOpensAndCloses)
{
    MemoryParser memory("terrain\n{\n\tsize = 3\n\tname = \"map\"\n}\nnext = 4\n");
    FileParser& parser = memory._parser;
    int size = 0, next = 0;
    char name[255];
    parser.BeginGroup("terrain");
    parser.ReadIntProperty("size", size);
    parser.ReadStringProperty("name", name);
    parser.EndGroup();
    // Succeeds only if EndGroup has consumed the closing brace, which is not followed by any other
    // separator than a line feed.
    parser.ReadIntProperty("next", next);
    EXPECT_EQ(3, size);
    EXPECT_STREQ("map", name);
    EXPECT_EQ(4, next);
}

// After a failed Load the readers can still be called: a string becomes empty, a flag false, a
// number keeps its value, and the group readers return false, so loops over groups end at once.
TEST(FileParser, MissingFileIsRefusedAndReadsStayHarmless)
{
    FileParser parser;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parser.Load("no/such/file.txt"));
    EXPECT_EQ("Error: No se puede abrir el archivo no/such/file.txt\n", testing::internal::GetCapturedStderr());
    char text[255] = "old";
    int number = 5;
    bool flag = true;
    parser.ReadStringProperty("a", text);
    parser.ReadIntProperty("b", number);
    parser.ReadBoolProperty("c", flag);
    EXPECT_STREQ("", text);
    EXPECT_EQ(5, number);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(parser.ReadOuterGroup());
    EXPECT_FALSE(parser.ReadInnerGroup());
}

TEST(FileParser, OpensOnlyTextFilesOfASizeAndLinesItCanRead)
{
    std::string dir = MediaFixtures::MakeTempFolder();
    // With an empty name the paths below would start at the root folder.
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(0, mkdir((dir + "/folder").c_str(), 0755));
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang; Load
    // has to refuse it by its type.
    ASSERT_EQ(0, mkfifo((dir + "/fifo").c_str(), 0644));
    // The second line has exactly the greatest length allowed and no line feed, which shows that
    // the limit is inclusive and applies to the last line too.
    ASSERT_TRUE(MediaFixtures::WriteText(dir + "/fine.txt", "a = 1\n" + std::string(FileParser::kMaxLineLength, 'x')));
    // 65536 characters, far over the limit of 1024, so the message must cut its quotation to
    // RegularFile::kQuoteLength characters.
    ASSERT_TRUE(MediaFixtures::WriteText(dir + "/longline.txt", "a = 1\n" + std::string(64 << 10, 'y') + "\n"));
    // One byte over the limit, in lines that are all empty, so the size alone is the reason for
    // refusal.
    ASSERT_TRUE(MediaFixtures::WriteText(dir + "/large.txt", std::string(FileParser::kMaxFileBytes + 1, '\n')));
    struct Case {
        std::string path;
        bool opens;
        std::string reason;  // the line said before the reader's own
    } cases[] = {
        {dir + "/fine.txt", true, ""},
        {dir + "/folder", false, dir + "/folder: a folder, not a level or menu file\n"},
        {dir + "/fifo", false, dir + "/fifo: a FIFO, not a level or menu file\n"},
        {"/dev/zero", false, "/dev/zero: a device, not a level or menu file\n"},
        {dir + "/large.txt", false, dir + "/large.txt: 1048577 bytes, more than a level or menu file may hold (1048576)\n"},
        {dir + "/longline.txt", false,
         dir + "/longline.txt: line 2 is longer than 1024 characters: \"" + std::string(RegularFile::kQuoteLength, 'y') +
             "...\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileParser parser;
        // Captures around Load alone, so the text compared below holds nothing but what Load said.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.opens, parser.Load(c.path.c_str()));
        std::string said = testing::internal::GetCapturedStderr();
        if (c.opens) {
            EXPECT_EQ("", said);
            int a = 0;
            parser.ReadIntProperty("a", a);  // read from the start, after the lines were measured
            EXPECT_EQ(1, a);
        } else {
            EXPECT_EQ(c.reason + "Error: No se puede abrir el archivo " + c.path + "\n", said);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(FileParser, TellsWhetherANumberReadAndFitAnInt)
{
    // Values outside the int range keep their low 32 bits: 4294967297 is 2^32 + 1 and becomes 1,
    // and 2147483648 becomes the smallest int. Twenty nines exceed 64 bits as well, are clamped to
    // the largest 64-bit value and so end as -1. When no number is found, read is false but fits
    // stays true.
    struct Case {
        std::string text;
        bool object;
        int value;  // what the int holds afterwards, as %i would have stored it
        bool read, fits;
    } cases[] = {
        {"n = 2147483647\n", false, 2147483647, true, true},
        {"n = -2147483648\n", false, -2147483647 - 1, true, true},
        {"n = 2147483648\n", false, -2147483647 - 1, true, false},
        {"n = 4294967297\n", false, 1, true, false},
        {"n = 0x100000001\n", false, 1, true, false},
        {"n = 99999999999999999999\n", false, -1, true, false},
        {"n = model\n", false, 77, false, true},
        {"n = n4294967297\n", true, 1, true, false},
        {"n = n07\n", true, 7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MemoryParser memory(c.text);
        int value = 77;
        if (c.object)
            memory._parser.ReadObjectProperty("n", value);
        else
            memory._parser.ReadIntProperty("n", value);
        EXPECT_EQ(c.value, value);
        // Both flags describe the latest numeric read, so they are checked before the parser reads
        // anything else.
        EXPECT_EQ(c.read, memory._parser._numberRead);
        EXPECT_EQ(c.fits, memory._parser._numberFits);
    }
    // 1e39 is above the largest float, about 3.4e38; it still counts as read and is stored as
    // infinity.
    MemoryParser floats("f = 1e39\n");
    float f = 0.0f;
    floats._parser.ReadFloatProperty("f", f);
    EXPECT_TRUE(floats._parser._numberRead);
    EXPECT_TRUE(std::isinf(f));
}
