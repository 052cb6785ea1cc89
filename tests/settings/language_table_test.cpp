// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LanguageTable.h"

#include "tests/support/LanguageFiles.h"
#include "tests/support/TempFolder.h"
#include "platform/VirtualPlatform.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace {

// These tests write a languages.xml, read it through LanguageTable::read, and check both the texts
// kept in the table and the Update that tells the caller what to refresh. The table carries state
// between reads: while fillList is true a successful read also delivers the language names, and
// later reads leave newNames empty. The fixture's tests use small files made for one case each,
// while the last test checks the shipped translations for gaps.
const std::string missingMessage = "Failed to open languages.xml file for reading!";

struct LanguageTableTest : testing::Test {
    TempFolder folder;
    VirtualPlatform platform;
    LanguageTable table;
    // Reused by successive reads in a test, so read must reset it: newNames filled by one call has
    // to be empty after the next.
    LanguageTable::Update update;

    void writeFile(const LanguageEntries& entries) { folder.write("languages.xml", languagesXml(entries)); }
    // The texts of language index are read. They are marked for showing when index differs from
    // langNum, or when the list is being filled for the first time.
    bool read(int index, int langNum) { return table.read(folder.path, index, langNum, platform, update); }
    // Appends the parts in the order given and keeps repeated keys, so a test controls the exact
    // order of the file.
    static LanguageEntries join(std::initializer_list<LanguageEntries> parts)
    {
        LanguageEntries all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(LanguageTableTest, ListKeepsFileOrderAndIsFilledOnce)
{
    // languagesNum is the highest language index, not the number of languages: 1 stands for
    // languages 0 and 1.
    writeFile(join({{{"languagesNum", "1"}}, languageEntries(0, "Zulu", "z"), languageEntries(1, "Afrikaans", "a")}));

    ASSERT_TRUE(read(1, 0));
    EXPECT_EQ(update.newNames, (std::vector<std::string>{"Zulu", "Afrikaans"}));
    EXPECT_TRUE(update.applyTexts);
    EXPECT_EQ(table.texts[0], "a0");
    EXPECT_EQ(table.texts[32], "a32");
    EXPECT_EQ(table.languageCount, 1);

    // Same language again: file read, nothing to show.
    ASSERT_TRUE(read(1, 1));
    EXPECT_TRUE(update.newNames.empty());
    EXPECT_FALSE(update.applyTexts);

    // Another language: its texts, still no new list entries.
    ASSERT_TRUE(read(0, 1));
    EXPECT_TRUE(update.newNames.empty());
    EXPECT_TRUE(update.applyTexts);
    EXPECT_EQ(table.texts[5], "z5");
}

TEST_F(LanguageTableTest, LanguageCountVariants)
{
    struct Case {
        std::string name;
        LanguageEntries header;
        std::vector<std::string> expectedNames;
    };
    // Names run from 0 up to and including the count. An absent count acts as 0 and gives one
    // name, -1 gives none, and 2 gives three, the last empty. The texts of language 1 are read in
    // all three cases, so they do not depend on the count.
    const std::vector<Case> cases{
        {"absent count gives one entry", {}, {"English"}},
        {"count -1 gives none", {{"languagesNum", "-1"}}, {}},
        {"count beyond the names gives empty entries", {{"languagesNum", "2"}}, {"English", "Deutsch", ""}},
    };
    for (const Case& c : cases) {
        writeFile(join({c.header, languageEntries(0, "English", "e"), languageEntries(1, "Deutsch", "d")}));
        // A fresh table makes this a first read again; otherwise the names would come only in the
        // first case.
        table = LanguageTable{};
        ASSERT_TRUE(read(1, 1)) << c.name;
        EXPECT_EQ(update.newNames, c.expectedNames) << c.name;
        EXPECT_TRUE(update.applyTexts) << c.name;  // the first call always shows its texts
        EXPECT_EQ(table.texts[7], "d7") << c.name;
    }
}

TEST_F(LanguageTableTest, MissingTextKeyReadsEmpty)
{
    LanguageEntries entries = languageEntries(0, "English", "e");
    // A text key is the language index followed by the text number, so this drops text 14 of
    // language 0. Text 15 must keep its place.
    std::erase_if(entries, [](const auto& entry) { return entry.first == "statictext014"; });
    writeFile(entries);
    ASSERT_TRUE(read(0, 0));
    EXPECT_EQ(table.texts[14], "");
    EXPECT_EQ(table.texts[15], "e15");
}

TEST_F(LanguageTableTest, LanguageBeyondTheLastHasOnlyEmptyTexts)
{
    writeFile(join({{{"languagesNum", "1"}}, languageEntries(0, "English", "e"), languageEntries(1, "Deutsch", "d")}));
    // Index 5 lies past the last language, 1, yet the read succeeds and the names still arrive.
    // The texts are applied despite equal indexes because this is the first read.
    ASSERT_TRUE(read(5, 5));
    EXPECT_EQ(update.newNames.size(), 2u);
    EXPECT_TRUE(update.applyTexts);
    for (const std::string& text : table.texts)
        EXPECT_EQ(text, "");
}

TEST_F(LanguageTableTest, TenOrMoreLanguagesShareKeys)
{
    // "statictext10" names language 10 and is text 0 of language 1 at the same time.
    LanguageEntries entries{{"languagesNum", "12"}};
    for (int i = 0; i < 10; ++i)
        entries.push_back({"statictext" + std::to_string(i), "L" + std::to_string(i)});
    entries.push_back({"statictext10", "ten"});
    // Read as language 1 and text 10, though the same key could mean language 11 and text 0.
    entries.push_back({"statictext110", "eleven-zero"});
    writeFile(entries);

    // A count of 12 would mean thirteen names, but the list stops after ten.
    ASSERT_TRUE(read(1, 0));
    ASSERT_EQ(update.newNames.size(), 10u);  // only 0..9 can be told apart
    EXPECT_EQ(update.newNames[9], "L9");
    EXPECT_EQ(table.texts[0], "ten");
    EXPECT_EQ(table.texts[10], "eleven-zero");  // text 10 of language 1 is "statictext110"
}

TEST_F(LanguageTableTest, HugeLanguageCountDoesNotFloodTheList)
{
    // The second count is the largest 32-bit int, where adding one to get the number of names
    // would overflow.
    for (const char* count : {"2000000000", "2147483647"}) {
        writeFile(join({{{"languagesNum", count}}, languageEntries(0, "English", "e")}));
        // Set by hand so that the same table delivers its names again for the second count.
        table.fillList = true;
        ASSERT_TRUE(read(0, 0)) << count;
        EXPECT_EQ(update.newNames.size(), 10u) << count;
    }
}

TEST_F(LanguageTableTest, MissingOrUnparsableFileShowsMessageAndChangesNothing)
{
    // The last one, NUL bytes in the declaration as a crash leaves them, crashes OpenCV's parser.
    const std::string nulBytes =
        "<?xml version=" + std::string(43, '\0') + "\"1.0\"?>\n<opencv_storag0</\xd5g>tecOneCncv_storage>\n";
    for (const std::string& contents :
         {std::string(), std::string("<?xml version=\"1.0\"?>\n<opencv_storage>\n<a>\"x</b>"), nulBytes}) {
        // Removes the file of the previous pass. Empty contents write nothing, so that pass tests
        // a missing file; the others test files that cannot be parsed.
        std::remove((folder.path + "languages.xml").c_str());
        if (!contents.empty())
            folder.write("languages.xml", contents);
        platform.messages.clear();
        EXPECT_FALSE(read(0, 0));
        EXPECT_EQ(platform.messages, std::vector<std::string>{missingMessage});
        // A failed read must leave this set, or the names would never be delivered once a good
        // file appears.
        EXPECT_TRUE(table.fillList);
    }
    // Once the file is back, the list is filled.
    writeFile(languageEntries(0, "English", "e"));
    ASSERT_TRUE(read(0, 0));
    EXPECT_EQ(update.newNames, std::vector<std::string>{"English"});
}

TEST(ShippedLanguages, EveryLanguageHasANameAndAllTexts)
{
    VirtualPlatform platform;
    LanguageTable table;
    LanguageTable::Update update;
    ASSERT_TRUE(table.read(TEVRONA_RESOURCES_DIR "/", 0, 0, platform, update));
    // Must stop the test on failure, as the next line indexes the names.
    ASSERT_GE(update.newNames.size(), 3u);
    EXPECT_EQ(update.newNames[0], "English");
    // These texts must end in a space in each language; a translation that loses it fails here.
    const std::vector<int> prefixes{4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 22, 23, 25, 27, 28, 29, 30};
    for (int language = 0; language < static_cast<int>(update.newNames.size()); ++language) {
        EXPECT_FALSE(update.newNames[language].empty());
        // A separate Update, because a later read empties newNames and the loop above still takes
        // its bound from it.
        LanguageTable::Update ignored;
        ASSERT_TRUE(table.read(TEVRONA_RESOURCES_DIR "/", language, -1, platform, ignored));
        // Starts at 1, so an empty text 0 is not reported.
        for (int j = 1; j < LanguageTable::textCount; ++j)
            EXPECT_FALSE(table.texts[j].empty()) << "language " << language << " text " << j;
        for (int j : prefixes)
            EXPECT_EQ(table.texts[j].back(), ' ') << "language " << language << " prefix " << j;
        const auto toolbar = LanguageTable::readToolbarTexts(TEVRONA_RESOURCES_DIR "/", language);
        for (size_t j = 0; j < toolbar.size(); ++j)
            EXPECT_FALSE(toolbar[j].empty()) << "language " << language << " toolbar text " << j;
        // The main window's messages and the options window's note after them.
        const int first = LanguageTable::firstMainWindowText, last = LanguageTable::moreMainWindowTexts;
        // Both ends are included, hence the one added: texts 3 to 5 would be three.
        const auto messages = LanguageTable::readTexts(TEVRONA_RESOURCES_DIR "/", language, first, last - first + 1);
        for (size_t j = 0; j < messages.size(); ++j)
            EXPECT_FALSE(messages[j].empty()) << "language " << language << " text " << first + static_cast<int>(j);
    }
}

}  // namespace
