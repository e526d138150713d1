/*
 * Builds Chinese file and folder names for the benchmark tree from fixed word lists and a caller's
 * Random. Stem joins an optional year, one or two words, an optional Latin tag, a month and a copy
 * suffix. MakeChineseFileName adds a number and extension that depend on the folder kind, and
 * music uses singer and song pairs instead. Every choice is a draw from the shared Random, so the
 * order of the draws fixes which names a seed yields.
 */
#include "chinese_names.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace workload {
namespace {

// Below(N) indexes the array directly, so it must return a value under N.
template <std::size_t N> std::string_view Pick(const std::array<std::string_view, N>& items, Random& random) {
    return items[random.Below(N)];
}

constexpr std::array<std::string_view, 96> kWords = {
    "报告",     "会议记录", "工作总结",   "项目计划", "简历",     "合同",     "发票",     "财务报表",
    "年度总结", "学习资料", "课件",       "论文",     "照片",     "旅行",     "家庭",     "通讯录",
    "说明书",   "安装指南", "新建文件夹", "备份",     "数据分析", "产品目录", "客户名单", "培训材料",
    "考试",     "作业",     "笔记",       "读书笔记", "预算",     "申请表",   "通知",     "微信",
    "截图",     "文档",     "资料",       "设计稿",   "方案",     "中文",     "季度报告", "银行流水",
    "行程单",   "重要文件", "重庆",       "音乐",     "快乐",     "长城",     "成长记录", "会计凭证",
    "工资表",   "考勤",     "请假条",     "报销单",   "采购清单", "销售数据", "市场调研", "用户手册",
    "需求文档", "测试报告", "周报",       "月报",     "年报",     "述职报告", "个人简历", "毕业论文",
    "开题报告", "实验数据", "讲义",       "复习资料", "试卷",     "答案",     "学生名单", "成绩单",
    "婚礼",     "生日",     "宝宝",       "全家福",   "风景",     "美食",     "北京",     "上海",
    "广州",     "深圳",     "杭州",       "成都",     "西安",     "长沙",     "厦门",     "朋友聚会",
    "春节",     "中秋",     "国庆",       "单位",     "部门",     "公司简介", "重新整理", "行业分析",
};

constexpr std::array<std::string_view, 12> kSuffixes = {
    "_最终版", "(1)", " - 副本", "_v2", "（修订）", "_终稿", "_new", " 2", "_备份", "-已签", "_草稿", "_old",
};

constexpr std::array<std::string_view, 10> kDocumentExtensions = {
    ".docx", ".xlsx", ".pdf", ".pptx", ".txt", ".doc", ".xls", ".zip", ".wps", ".csv",
};

constexpr std::array<std::string_view, 16> kSingers = {
    "周杰伦", "王菲",   "陈奕迅", "邓紫棋", "林俊杰", "张学友", "刘德华", "李荣浩",
    "孙燕姿", "五月天", "蔡依林", "薛之谦", "毛不易", "朴树",   "许巍",   "李健",
};

constexpr std::array<std::string_view, 12> kSongs = {
    "晴天", "稻香", "红豆", "后来", "平凡之路", "成都", "光年之外", "十年", "夜曲", "蓝莲花", "传奇", "演员",
};

// Zero-pads to width without truncating: Number(7, 2) gives "07", and Number(2019, 2) still gives
// "2019". Thirty-two bytes hold the up to 20 digits of any 64-bit value, provided width stays
// under 32.
std::string Number(std::uint64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
    return text;
}

// Built step by step: each draw in its own statement, so every compiler makes the same name.
std::string Stem(Random& random) {
    // A full draw can give "2019年报告会议记录_final03月_v2"; a bare one is a single word such as "合同".
    std::string stem;
    if (random.Chance(1, 4)) {
        stem += Number(random.Between(2015, 2024), 4);
        stem += random.Chance(1, 2) ? "年" : "_";
    }
    stem += Pick(kWords, random);
    if (random.Chance(1, 4)) stem += Pick(kWords, random);
    if (random.Chance(1, 6)) {
        stem += random.Chance(1, 2) ? " " : "_";
        stem += random.Chance(1, 2) ? "final" : "ppt";
    }
    if (random.Chance(1, 5)) {
        stem += Number(random.Between(1, 12), 2);
        stem += "月";
    }
    if (random.Chance(1, 6)) stem += Pick(kSuffixes, random);
    return stem;
}

} // namespace

// True for the kinds whose folders hold names people choose. System, AppData, Program and every
// other kind return false, so their names never come out in Chinese.
bool HoldsUserNames(Kind kind) {
    switch (kind) {
    case Kind::Documents:
    case Kind::Pictures:
    case Kind::Music:
    case Kind::Videos:
    case Kind::LongNames:
    case Kind::Temp: return true;
    default: return false;
    }
}

// Pictures get a stem, a space and a three-digit number, such as "旅行 042.jpg". Music gets "singer
// - song", and Videos a stem and .mp4. Documents, LongNames, Temp and any other kind fall to the
// default: a stem plus an office-style extension. Names may repeat, and UniqueFileName in the
// generator retries on a clash.
std::string MakeChineseFileName(Kind kind, Random& random) {
    std::string name;
    switch (kind) {
    case Kind::Pictures:
        name = Stem(random);
        name += " ";
        name += Number(random.Between(1, 300), 3);
        name += random.Chance(3, 4) ? ".jpg" : ".png";
        return name;
    case Kind::Music:
        name = Pick(kSingers, random);
        name += " - ";
        name += Pick(kSongs, random);
        name += random.Chance(3, 4) ? ".mp3" : ".flac";
        return name;
    case Kind::Videos:
        name = Stem(random);
        name += ".mp4";
        return name;
    default:
        name = Stem(random);
        name += Pick(kDocumentExtensions, random);
        return name;
    }
}

// Music folders take a singer's name alone; every other kind gets a bare stem with no extension.
std::string MakeChineseFolderName(Kind kind, Random& random) {
    if (kind == Kind::Music) return std::string(Pick(kSingers, random));
    return Stem(random);
}

} // namespace workload
