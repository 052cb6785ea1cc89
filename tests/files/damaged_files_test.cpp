// SPDX-License-Identifier: GPL-3.0-or-later
// Every file Tevrona reads, damaged the ways files get damaged, through the real loading
// code. Each load runs in a child process: a crash fails its case instead of the suite.

#include "settings/ConfigFile.h"
#include "settings/LanguageTable.h"
#include "tracking/ModelFiles.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TinyLandmarkModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>

namespace {

// Crosses each kind of file with each kind of damage and runs the matching loader on the result. A
// ReadFile gives good text and a check, a Damage turns the good text into the text to load, and
// allCases pairs them all. The test writes that text to a temporary folder in a child process,
// where the check's verdict becomes the exit code: 0 for passed, 1 for failed. Two further suites
// make small edits to a landmark model or a cascade that must be refused at load, and a last test
// fits the shipped model in the test process itself.
std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened inserts nothing, so the result is an empty string and not an
    // error.
    text << file.rdbuf();
    return text.str();
}

// Gives a config.xml written by SaveConfig from settings moved off their initial values.
// configCheck depends on that difference: loading this text into fresh owners must visibly change
// them. The text is read before the folder's destructor runs.
std::string savedConfig()
{
    TempFolder folder;
    Owners o;
    changeEverySetting(o);
    SaveConfig(o.tracker, o.mouse, o.window, folder.path, o.platform);
    return folder.read("config.xml");
}

// What loading one file must give; the text on stderr says what it gave instead.
using Check = std::function<bool(const std::string& folder, bool intact)>;

// Reports by return value and stderr because the checks run in a child process, where only the
// exit code reaches the test. T is deduced from the first argument alone when the second is a
// braced list, so {} stands for an empty value of the type of actual. Callers chain calls with &&,
// so the first mismatch is the one printed.
template <class T> bool expectEqual(const T& actual, const T& expected, const char* what)
{
    if (actual == expected)
        return true;
    std::cerr << what << " differs\n";
    return false;
}

// Intact text must load without a message and change at least one setting; the single values are
// not compared. Refused text must give exactly one message, leave the settings as they started and
// keep the damaged bytes.
bool configCheck(const std::string& folder, bool intact)
{
    // Taken before LoadConfig runs, so the later comparison with config.xml.bad does not depend on
    // what the load does to config.xml.
    const std::string damaged = fileText(folder + "config.xml");
    Owners o;
    const SettingList initial = settingsOf(o);
    LoadConfig(o.tracker, o.mouse, o.window, folder, o.platform);
    if (intact)
        return expectEqual(o.platform.messages, {}, "messages")
               && expectEqual(settingsOf(o) == initial, false, "settings");
    // The damaged text survives the exit's save as config.xml.bad.
    const std::string message =
        "Failed to open config.xml file for reading!\nThe damaged file is kept as config.xml.bad.";
    return expectEqual(o.platform.messages, {message}, "messages") && expectEqual(settingsOf(o), initial, "settings")
           && expectEqual(fileText(folder + "config.xml.bad"), damaged, "kept copy");
}

// Starts from changed settings, unlike configCheck, because loading defaults into fresh owners
// might change nothing and prove nothing. The same start shows that a refused default.xml leaves
// the user's settings alone.
bool defaultCheck(const std::string& folder, bool intact)
{
    Owners o;
    changeEverySetting(o);
    const SettingList before = settingsOf(o);
    LoadDefaultConfig(o.tracker, o.mouse, o.window, folder, o.platform);
    if (intact)
        return expectEqual(o.platform.messages, {}, "messages")
               && expectEqual(settingsOf(o) == before, false, "settings");
    return expectEqual(o.platform.messages, {"Failed to open default.xml file, your changes are not saved!"},
                       "messages")
           && expectEqual(settingsOf(o), before, "settings");
}

// A refused read must leave newNames empty as well as return false, so a table that hands out the
// names it read before the damage fails here. The intact file must give four names.
bool languagesCheck(const std::string& folder, bool intact)
{
    VirtualPlatform platform;
    LanguageTable table;
    LanguageTable::Update update;
    const bool read = table.read(folder, 1, 0, platform, update);
    if (intact)
        return expectEqual(read, true, "result") && expectEqual(update.newNames.size(), std::size_t{4}, "names");
    return expectEqual(read, false, "result")
           && expectEqual(platform.messages, {"Failed to open languages.xml file for reading!"}, "messages")
           && expectEqual(update.newNames.size(), std::size_t{0}, "names");
}

// Builds the check for one cascade file. The name is captured by value because the string passed
// in is a temporary that is gone long before the check runs.
Check cascadeCheck(const std::string& name)
{
    return [name](const std::string& folder, bool intact) {
        cv::CascadeClassifier cascade;
        return expectEqual(loadCascade(cascade, folder + name), intact, "loaded");
    };
}

// Takes the expected outcome as intact: the load must give a model exactly when intact is true.
// Only an accepted model goes on to the fit, so a refused one is never dereferenced.
bool landmarkCheck(const std::string& folder, bool intact)
{
    const auto model = loadLandmarkModel(folder + "lbfmodel.yaml");
    if (!expectEqual(!model.empty(), intact, "loaded"))
        return false;
    // Reached without a model only when a refusal was expected, since the comparison above has
    // already returned for every other case.
    if (!model)
        return true;
    // A model that loads also fits.
    cv::Mat image(240, 320, CV_8UC1, cv::Scalar(128));
    std::vector<std::vector<cv::Point2f>> landmarks;
    // The face rectangle spans x 100 to 220 and y 60 to 180, inside the 320 by 240 image. The &&
    // runs the fit before landmarks is read, and at(0) throws when the fit gave no face, which
    // fails the case too.
    return expectEqual(model->fit(image, std::vector<cv::Rect>{{100, 60, 120, 120}}, landmarks), true, "fit")
           && expectEqual(landmarks.at(0).size(), std::size_t{68}, "landmarks");
}

// One file the program reads. The label becomes part of a test name, so it may hold only letters,
// digits and underscores. The name must be the one the loader called by check looks for, and good
// is a function so that the text is made when a test asks for it.
struct ReadFile {
    std::string label;
    std::string name;
    std::function<std::string()> good;
    Check check;
};

// TEVRONA_CASCADE_DIR must expand to a string literal, since it is joined to the slash at compile
// time.
std::string systemCascade(const std::string& name) { return fileText(TEVRONA_CASCADE_DIR "/" + name); }

// Each cascade entry states its file name three times: as the file to write, as the source of the
// good text and as the file to load. They must agree, or the check loads a file that was not
// written.
const ReadFile readFiles[] = {
    {"ConfigXml", "config.xml", savedConfig, configCheck},
    {"DefaultXml", "default.xml", [] { return fileText(TEVRONA_RESOURCES_DIR "/default.xml"); }, defaultCheck},
    {"LanguagesXml", "languages.xml", [] { return fileText(TEVRONA_RESOURCES_DIR "/languages.xml"); }, languagesCheck},
    {"FaceCascade", "haarcascade_frontalface_alt2.xml",
     [] { return systemCascade("haarcascade_frontalface_alt2.xml"); },
     cascadeCheck("haarcascade_frontalface_alt2.xml")},
    {"SmileCascade", "haarcascade_smile.xml", [] { return systemCascade("haarcascade_smile.xml"); },
     cascadeCheck("haarcascade_smile.xml")},
    {"LandmarkModel", "lbfmodel.yaml", tinyLandmarkModel, landmarkCheck},
};

// Well formed apart from its depth, so depth is the reason left to refuse it: nestedXml(2) puts
// two nested a elements with the text 1 inside opencv_storage, three levels in all.
std::string nestedXml(int levels)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<opencv_storage>\n";
    for (int i = 0; i < levels; ++i)
        xml += "<a>";
    xml += "1";
    for (int i = 0; i < levels; ++i)
        xml += "</a>";
    return xml + "\n</opencv_storage>\n";
}

// Closes every bracket it opens: nestedYaml(3) gives the value [[[1]]].
std::string nestedYaml(int levels)
{
    return "%YAML:1.0\n---\nstages_n: " + std::string(levels, '[') + "1" + std::string(levels, ']') + "\n";
}

// Zero or negative times give an empty string.
std::string repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Deep YAML whose closers the parser reads as text: in comments, flow map keys and tags.
// Indented lines continue the flow of "k".
std::string yamlDisguisingClosers(const std::string& line, int lines)
{
    return "%YAML:1.0\n---\nk: " + repeated("  " + line + "\n", lines);
}

// Replaces the first text of every header line given ("key: value") with its edit.
std::string editedHeader(std::string text, const std::vector<std::pair<std::string, std::string>>& edits)
{
    // Edits apply in order, each to the result of the one before, and each changes only the first
    // match. An edit whose text is not found is skipped silently, so the caller has to check that
    // something changed.
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// One way to damage a file. The apply function may ignore the good text and make its own. Because
// intact defaults to false, an entry that does not set it expects the loader to refuse the file.
struct Damage {
    std::string label;
    std::function<std::string(const std::string& good)> apply;
    bool intact = false;
};

// Every entry meets every file whatever its format, so YAML texts are also loaded as config.xml.
// In the three closer cases a plain bracket count stays low: a comment line holds 200 openers and
// 200 closers, and each flow map key or tag holds one opener and two closers. With 200 openers on
// each of 500 lines, 100000 levels are opened.
const Damage damages[] = {
    {"Intact", [](const std::string& good) { return good; }, true},
    {"Empty", [](const std::string&) { return std::string(); }},
    {"Truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"Garbage",
     [](const std::string&) {
         // The fixed seed gives the same bytes on every run, so a failing case can be repeated.
         std::mt19937 random(18);
         std::string bytes(8192, ' ');
         for (char& byte : bytes)
             byte = static_cast<char>(1 + random() % 255);
         return bytes;
     }},
    {"NulBytes",
     [](const std::string& good) {
         // Keeps both halves of the good text around the 64 zero bytes, so the inserted bytes are
         // the only damage. std::string carries them by length, not up to the first zero.
         return good.substr(0, good.size() / 2) + std::string(64, '\0') + good.substr(good.size() / 2);
     }},
    {"NestedXml50000", [](const std::string&) { return nestedXml(50000); }},
    {"NestedYaml50000", [](const std::string&) { return nestedYaml(50000); }},
    {"YamlClosersInComments",
     [](const std::string&) { return yamlDisguisingClosers(repeated("[", 200) + " # " + repeated("]", 200), 500); }},
    {"YamlClosersInFlowMapKeys",
     [](const std::string&) { return yamlDisguisingClosers(repeated("{a]]: ", 200), 500); }},
    {"YamlClosersInTags", [](const std::string&) { return yamlDisguisingClosers(repeated("[ !a]] ", 200), 500); }},
    {"YamlKeysOnOneLine", [](const std::string&) { return "%YAML:1.0\n---\nk: " + repeated("a: ", 100000) + "1\n"; }},
    {"YamlDashesOnOneLine",
     [](const std::string&) { return "%YAML:1.0\n---\nk: " + std::string(100000, '-') + " 1\n"; }},
};

// Runs in the child: its folder must be gone before the child exits.
bool checkedInFolder(const std::string& name, const std::string& text,
                     const std::function<bool(const std::string&)>& check)
{
    // A local here, and not beside the std::exit call, because std::exit does not run the
    // destructors of local objects. This function returns first, which destroys the folder, and
    // only then does its result become the exit code.
    TempFolder folder;
    folder.write(name, text);
    return check(folder.path);
}

// Points into readFiles and damages, which live as long as the process, so copies of a Case stay
// valid.
struct Case {
    const ReadFile* file;
    const Damage* damage;
};

// Joins the two labels, as in ConfigXml_Truncated. The pair must be unique, because GoogleTest
// refuses duplicate test names within a suite.
std::string caseName(const Case& c) { return c.file->label + "_" + c.damage->label; }

void PrintTo(const Case& c, std::ostream* out) { *out << caseName(c); }

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    // Both loops must bind by reference: the addresses are stored, and a loop variable held by
    // value would leave each Case pointing at a dead copy. Six files and twelve damages give 72
    // cases.
    for (const ReadFile& file : readFiles)
        for (const Damage& damage : damages)
            cases.push_back({&file, &damage});
    return cases;
}

class DamagedFile : public testing::TestWithParam<Case> {
protected:
    // In the threadsafe style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT statement, so it does not inherit a half-copied set of threads from a fork.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(DamagedFile, IsTurnedAwayWithItsMessageAndNothingElseChanges)
{
    const Case& c = GetParam();
    // Runs in the parent and again in the restarted child, which makes its own copy of the text.
    const std::string text = c.damage->apply(c.file->good());
    // Passes only when the child exits by itself with code 0. A crash ends it by a signal, and a
    // failed check gives 1; both fail this case and let the suite go on.
    EXPECT_EXIT(
        std::exit(checkedInFolder(c.file->name, text,
                                  [&](const std::string& folder) { return c.file->check(folder, c.damage->intact); })
                      ? 0
                      : 1),
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryReadFile, DamagedFile, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& testCase) { return caseName(testCase.param); });

// The fit indexes the model's data by its header alone: a header that promises more than
// the data holds is turned away at load.
class EditedLandmarkModel
    : public testing::TestWithParam<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Calls landmarkCheck with intact false, so the child reports success only when the load gives no
// model. A model that loads in spite of its edit fails before any fit is tried.
TEST_P(EditedLandmarkModel, IsTurnedAwayAtLoad)
{
    const std::string text = editedHeader(tinyLandmarkModel(), GetParam().second);
    // editedHeader skips text it cannot find. Without this stop, a change in the tiny model's
    // layout would send an unedited, good model to a check that expects a refusal.
    ASSERT_TRUE(text != tinyLandmarkModel()) << "the edit found nothing to change";
    EXPECT_EXIT(std::exit(checkedInFolder("lbfmodel.yaml", text,
                                          [](const std::string& folder) { return landmarkCheck(folder, false); })
                              ? 0
                              : 1),
                testing::ExitedWithCode(0), "");
}

// Each edit breaks the agreement between the header and the data or makes a value unusable. For
// example, cols: 136 is twice the 68 landmarks, and 135 is one short of that. LostThresholds
// leaves the numbers alone and renames a key, so a lookup by the proper name finds nothing.
// StagesAndDepth raises two header values together.
INSTANTIATE_TEST_SUITE_P(
    Headers, EditedLandmarkModel,
    testing::Values(
        std::make_pair(std::string("MoreStages"),
                       std::vector<std::pair<std::string, std::string>>{{"stages_n: 1", "stages_n: 100"}}),
        std::make_pair(std::string("DeeperTrees"),
                       std::vector<std::pair<std::string, std::string>>{{"tree_depth: 2", "tree_depth: 40"}}),
        std::make_pair(std::string("StagesAndDepth"),
                       std::vector<std::pair<std::string, std::string>>{{"stages_n: 1", "stages_n: 100"},
                                                                        {"tree_depth: 2", "tree_depth: 40"}}),
        std::make_pair(std::string("MoreTrees"),
                       std::vector<std::pair<std::string, std::string>>{{"tree_n: 1", "tree_n: 2"}}),
        std::make_pair(std::string("TreeDepthThree"),
                       std::vector<std::pair<std::string, std::string>>{{"tree_depth: 2", "tree_depth: 3"}}),
        std::make_pair(std::string("FewerLandmarks"),
                       std::vector<std::pair<std::string, std::string>>{{"n_landmarks: 68", "n_landmarks: 29"}}),
        std::make_pair(std::string("NegativeStages"),
                       std::vector<std::pair<std::string, std::string>>{{"stages_n: 1", "stages_n: -1"}}),
        std::make_pair(std::string("WordForDepth"),
                       std::vector<std::pair<std::string, std::string>>{{"tree_depth: 2", "tree_depth: deep"}}),
        std::make_pair(std::string("NarrowerWeights"),
                       std::vector<std::pair<std::string, std::string>>{{"cols: 136", "cols: 135"}}),
        std::make_pair(std::string("LostThresholds"),
                       std::vector<std::pair<std::string, std::string>>{{"thresholds_0_30_0", "threshold_0_30_0"}})),
    [](const auto& testCase) { return testCase.param.first; });

// OpenCV scans with whatever indices a cascade holds: a cascade whose trees, features or
// rectangles point outside its data is turned away at load (the first found by fuzzing).
class EditedCascade : public testing::TestWithParam<std::pair<std::string, std::pair<std::string, std::string>>> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Starts from the installed face cascade and changes one place in it, so the rest of the file
// stays as a loader would normally meet it.
TEST_P(EditedCascade, IsTurnedAwayAtLoad)
{
    const std::string name = "haarcascade_frontalface_alt2.xml";
    std::string text = systemCascade(name);
    const auto& [from, to] = GetParam().second;
    const std::size_t at = text.find(from);
    // Stops before the replace, which would throw on npos. It also shows when the installed
    // cascade does not hold the text an entry expects.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    EXPECT_EXIT(
        std::exit(checkedInFolder(name, text,
                                  [&](const std::string& folder) {
                                      cv::CascadeClassifier cascade;
                                      // An accepted cascade fails the case whatever follows: the
                                      // scan may crash the child, and if it comes back, the false
                                      // below gives exit code 1.
                                      if (!expectEqual(loadCascade(cascade, folder + name), false, "loaded")) {
                                          std::vector<cv::Rect> faces;  // what the detector thread would do next
                                          cascade.detectMultiScale(cv::Mat(120, 160, CV_8UC1, cv::Scalar(90)), faces);
                                          return false;
                                      }
                                      return true;
                                  })
                      ? 0
                      : 1),
        testing::ExitedWithCode(0), "");
}

// Four entries edit the same node text, changing its second number to a non-number, -9 or 1, or
// its third from 391 to 99999. The rectangle starts at x 2 and is 16 wide, ending at 18 in a
// window 20 wide; with a width of 160 it would end at 162. The last entry replaces the window
// width itself with a word.
INSTANTIATE_TEST_SUITE_P(
    Indices, EditedCascade,
    testing::Values(std::make_pair(std::string("ChildNotANumber"),
                                   std::make_pair(std::string(" -1 -2 391"), std::string(" -1 [-2 391"))),
                    std::make_pair(std::string("ChildPastTheLeaves"),
                                   std::make_pair(std::string(" -1 -2 391"), std::string(" -1 -9 391"))),
                    std::make_pair(std::string("ChildLoopingBack"),
                                   std::make_pair(std::string(" -1 -2 391"), std::string(" -1 1 391"))),
                    std::make_pair(std::string("FeaturePastTheEnd"),
                                   std::make_pair(std::string(" -1 -2 391"), std::string(" -1 -2 99999"))),
                    std::make_pair(std::string("RectOutsideTheWindow"),
                                   std::make_pair(std::string("2 7 16 4 -1."), std::string("2 7 160 4 -1."))),
                    std::make_pair(std::string("WindowWidthAWord"),
                                   std::make_pair(std::string("<width>20</width>"),
                                                  std::string("<width>wide</width>")))),
    [](const auto& testCase) { return testCase.param.first; });

// The model Tevrona ships passes the same checks.
TEST(ShippedLandmarkModel, LoadsAndFits) { EXPECT_TRUE(landmarkCheck(TEVRONA_RESOURCES_DIR "/", true)); }

}  // namespace
