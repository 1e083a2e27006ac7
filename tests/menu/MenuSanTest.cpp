/*
 * Feeds damaged menu text and generated value lists to the menu reader and checks what comes out.
 * The first test harms a good two-screen file in many ways and takes either a refusal that names
 * the file on stderr, or a menu whose screens hold items and whose links stay within the screens.
 * The second gives generated strings straight to a chooser, then executes it and reads its text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "menu/Menu.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemChoose.h"
#include "menu/MenuScreen.h"

namespace {

const char* kGood =
    "Principal\n{\ntext = \"Brelix\"\n"
    "\tJugar\n\t{\n\tid = 101\n\ttext = \"Jugar\"\n\tkind = \"ACTION\"\n\t}\n"
    "\tOpciones\n\t{\n\tid = 301\n\ttext = \"Opciones\"\n\tkind = \"SUBMENU\"\n\tsubmenu = menu2\n\t}\n"
    "}\n"
    "Opciones\n{\ntext = \"Opciones\"\n"
    "\tCielo\n\t{\n\tid = 302\n\ttext = \"Cielo\"\n\tkind = \"CHOOSE\"\n\tkey = \"sky\"\n\toptions = {\"SI\",\"NO\"}\n\t}\n"
    "\tVolver\n\t{\n\tid = 399\n\ttext = \"Volver\"\n\tkind = \"BACK\"\n\t}\n"
    "}\n";

// Changes the first match only, and returns the text as it was when from is absent. A pattern that
// no longer occurs in kGood therefore leaves the good file in that case.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Damaged menu files are read to their end or refused naming the file; never a crash.
TEST(MenuSan, DamagedMenuFiles)
{
    std::string good = kGood;
    std::string longList = "{";
    for (int i = 0; i < 60; i++)
        longList += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
    longList += "}";
    // The cut at find + 8 ends right after the opening quote of the kind value. The case with
    // control bytes passes its length, 12, because a string built from the literal alone would
    // stop at the leading zero byte.
    std::string cases[] = {
        good.substr(0, good.size() / 2),
        good.substr(0, good.find("kind = \"CHOOSE\"") + 8),
        good.substr(0, good.find("options")),
        Replace(good, "menu2", "menu9"),
        Replace(good, "menu2", "menu0"),
        Replace(good, "menu2", "menu-3"),
        Replace(good, "menu2", "menu999999999999"),
        Replace(good, "{\"SI\",\"NO\"}", longList),
        Replace(good, "{\"SI\",\"NO\"}", "{" + std::string(600, ',') + "}"),
        Replace(good, "\"Jugar\"", "\"" + std::string(1000, '%') + "\""),
        Replace(good, "kind = \"ACTION\"", "kind = \"" + std::string(700, 'A') + "\""),
        Replace(good, "\t}\n\tOpciones", "\tOpciones"),
        Replace(good, "}\nOpciones", "}\n\nOpciones"),
        Replace(good, "\n", "\r\n"),
        std::string("\0\1\2{{}}\n}\n{\n", 12),
        "}\n",
        "{\n{\n{\n",
        "\n\n\n",
    };
    char folder[] = "/tmp/brelix-menusan-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    std::string path = std::string(folder) + "/menu.txt";
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before ReadMenuFile opens it.
        std::ofstream(path, std::ios::binary) << cases[i];
        Menu menu;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool ok = menu.ReadMenuFile(path.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        if (!ok) {
            EXPECT_NE(std::string::npos, err.find(path)) << "case " << i << ": " << err;
            continue;
        }
        // A menu that was accepted can be walked: every link leads to a screen.
        ASSERT_FALSE(menu._screens.empty()) << "case " << i;
        for (MenuScreen* screen : menu._screens) {
            EXPECT_GT(screen->_itemCount, 0) << "case " << i;
            // Links count from 1: with two screens, menu2 gives 2 and is still in range.
            for (MenuItem* item : screen->_items)
                EXPECT_LE(item->_link, (int)menu._screens.size()) << "case " << i;
        }
    }
    unlink(path.c_str());
    rmdir(folder);
}

TEST(MenuSan, ValueListsOfEveryShape)
{
    const char pieces[] = {'"', ',', ' ', 'x'};
    // The fixed seed gives the same lists on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps, as the generator needs.
    unsigned seed = 12345;
    for (int round = 0; round < 2000; round++) {
        std::string list;
        seed = seed * 1103515245u + 12345u;
        int length = (int)((seed >> 8) % 620);
        for (int i = 0; i < length; i++) {
            // The choice uses bits 16 and 17, because the lowest two bits of this generator repeat
            // every four steps.
            seed = seed * 1103515245u + 12345u;
            list += pieces[(seed >> 16) % 4];
        }
        MenuItemChoose choose;
        bool ok = choose.SetValueList(list.c_str());
        EXPECT_EQ(ok, choose._valueCount > 0);
        EXPECT_LE(choose._valueCount, (int)MenuItemChoose::kMaxValues);
        // Gives -20 to 19 whatever the list holds, so Execute and CurrentValueText also meet
        // indexes outside it.
        choose._value = (int)(seed % 40) - 20;
        choose.Execute();
        EXPECT_NE(nullptr, choose.CurrentValueText());
        for (int v = 0; v < choose._valueCount; v++)
            EXPECT_GT(strlen(choose._values[v]), 0u);
    }
}

}  // namespace
