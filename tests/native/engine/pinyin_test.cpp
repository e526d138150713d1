#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/pinyin_readings.h"
#include "engine_test_support.h"

namespace nuv::engine {
namespace {

using testing::AddPathList;
using testing::Query;
using Rows = std::vector<std::string>;

std::vector<std::string> Readings(std::uint32_t codePoint) {
    std::vector<std::string> readings;
    if (const ReadingSet set = ReadingsOf(codePoint); set != kNoReadings) {
        const ReadingList list(set);
        for (std::size_t r = 0; r < list.size(); ++r)
            readings.emplace_back(list[r]);
    }
    std::sort(readings.begin(), readings.end());
    return readings;
}

// Tones dropped, ü written v, every modern reading of a polyphonic character kept, the classical
// ones of the historical dictionary left out (重 is also "tong" there), and no reading for
// anything that is not Han.
TEST(PinyinReadings, GivesEachCharacterItsTonelessModernReadings) {
    const std::pair<std::uint32_t, std::vector<std::string>> cases[] = {
        {0x4E2D, {"zhong"}},                // 中
        {0x884C, {"hang", "heng", "xing"}}, // 行
        {0x91CD, {"chong", "zhong"}},       // 重
        {0x5973, {"nv"}},                   // 女
        {0x4E50, {"le", "yue"}},            // 乐
        {0x3400, {"qiu"}},                  // 㐀, the first of Extension A
        {0x20000, {"he"}},                  // 𠀀, past the main blocks
        {'a', {}},
        {0x3002, {}}, // 。
        {0xFF41, {}}, // ａ
        {0x10FFFF, {}},
    };
    for (const auto& [codePoint, readings] : cases)
        EXPECT_EQ(Readings(codePoint), readings) << std::hex << codePoint;
}

constexpr const char* kFixture = R"(C:\文档\报告.docx
C:\文档\中文文件.txt
C:\文档\2024年报告.xlsx
C:\文档\银行.pdf
C:\文档\行程.txt
C:\文档\重要.doc
C:\文档\重庆\
C:\文档\女生.JPG
C:\文档\bgm.mp3
C:\文档\photo.jpg
C:\文档\notes
)";

constexpr const char* kReport = "C:\\文档\\报告.docx";
constexpr const char* kYearReport = "C:\\文档\\2024年报告.xlsx";
constexpr const char* kChineseFile = "C:\\文档\\中文文件.txt";
constexpr const char* kBank = "C:\\文档\\银行.pdf";
constexpr const char* kTrip = "C:\\文档\\行程.txt";
constexpr const char* kImportant = "C:\\文档\\重要.doc";
constexpr const char* kChongqing = "C:\\文档\\重庆\\";
constexpr const char* kGirl = "C:\\文档\\女生.JPG";
constexpr const char* kMusic = "C:\\文档\\bgm.mp3";
constexpr const char* kPhoto = "C:\\文档\\photo.jpg";
constexpr const char* kNotes = "C:\\文档\\notes";
constexpr const char* kDocuments = "C:\\文档\\";

struct QueryCase {
    const char* query;
    Rows rows;
};

// Rows are in result order: Latin names first, then Chinese by their UTF-8 bytes (中 女 文 行 重 银).
const QueryCase kCases[] = {
    // Initials, whole readings, and mixed forms, the last character by any prefix of a reading.
    {"bg", {kYearReport, kMusic, kReport}},
    {"baogao", {kYearReport, kReport}},
    {"baog", {kYearReport, kReport}},
    {"bgao", {kYearReport, kReport}},
    {"BaoGa", {kYearReport, kReport}},
    {"zwwj", {kChineseFile}},
    {"wenjian", {kChineseFile}},
    {"zhongw", {kChineseFile}},
    {"wjian", {kChineseFile}},
    // Only the last character may be spelled by part of a reading ("zh" of zhong, "ba" of bao).
    {"zhwj", {}},
    {"bagao", {}},
    // A run starts at a character: "aogao" lies inside the spelling of 报告.
    {"aogao", {}},
    {"bgx", {}},
    // Digits and Latin letters inside the run spell themselves; a dot in the name spells nothing.
    {"2024nbg", {kYearReport}},
    {"4nb", {kYearReport}},
    {"gdocx", {}},
    // Every reading of a polyphonic character.
    {"xing", {kTrip, kBank}},
    {"hangc", {kTrip}},
    {"yinx", {kBank}},
    {"yh", {kBank}},
    {"zhongyao", {kImportant}},
    {"chongyao", {kImportant}},
    {"zhong", {kChineseFile, kChongqing, kImportant}},
    {"cq", {kChongqing}},
    {"nvs", {kGirl}},
    {"nus", {}},
    // Literal text only: Chinese, a word holding anything else, a quoted word.
    {"报告", {kYearReport, kReport}},
    {"报g", {}},
    {"b-g", {}},
    {"\"bg\"", {kMusic}},
    {"\"bao\"gao", {}},
    // Pinyin beside the other operators.
    {"!bg", {kNotes, kPhoto, kChineseFile, kGirl, kDocuments, kTrip, kChongqing, kImportant, kBank}},
    {"bg|yh", {kYearReport, kMusic, kReport, kBank}},
    {"bg 2024", {kYearReport}},
    // Type filters, alone, combined by AND, negated, in quotes.
    {"folder:", {kDocuments, kChongqing}},
    {"folder: z", {kChongqing}},
    {"file: zhong", {kChineseFile, kImportant}},
    {"!file: c", {kChongqing}},
    {"ext:jpg", {kPhoto, kGirl}},
    {"ext:PDF;docx", {kReport, kBank}},
    {"ext:pdf yh", {kBank}},
    {"!ext:txt;docx;xlsx;pdf;doc;jpg;mp3", {kNotes, kDocuments, kChongqing}},
    {"ext:jp", {}},
    {"ext:pdf|ext:mp3 b", {kMusic}},
    {"\"ext:\"", {}},
    {"file: folder:", {}},
};

// The same names in a built index and as entries added since: one goes through the index's
// list of Han names, the other through the matcher alone.
TEST(PinyinSearch, AnswersEachWordWithExactRowsInOrder) {
    Catalog built;
    AddPathList(built, kFixture);
    Catalog added;
    for (std::string_view lines = kFixture; !lines.empty();) {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end + 1);
        const bool isFolder = line.ends_with('\\');
        if (isFolder) line.remove_suffix(1);
        added.AddPath(line, isFolder);
    }
    for (const auto& c : kCases) {
        EXPECT_EQ(Query(built, c.query), c.rows) << "built: " << c.query;
        EXPECT_EQ(Query(added, c.query), c.rows) << "added: " << c.query;
    }
}

} // namespace
} // namespace nuv::engine
