// gen-tree: writes a realistic Windows drive of a given size, as a path list
// (one full path a line, folders with a trailing backslash) or as real empty
// files under a folder that stands for C:\. Statistics go to stderr.
#include "disk_tree.h"
#include "tree_generator.h"
#include "tree_stats.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: gen-tree --count N[k|M] [--names default|chinese] (--list FILE | --tree FOLDER)\n";

// Filled by ParseOptions, which accepts it only when exactly one of list and tree is non-empty;
// which one is set chooses the output.
struct Options {
    std::uint64_t count = 0;
    std::string list;
    std::string tree;
    workload::Names names = workload::Names::Default;
};

// Accepts plain decimal with an optional k (thousand) or M (million) suffix and nothing after it:
// "20k" gives 20000, while "1.5M" fails at the dot. errno is cleared first so that an earlier
// failure cannot reject a good number.
bool ParseCount(const char* text, std::uint64_t& count) {
    char* end = nullptr;
    errno = 0;
    count = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text) return false;
    if (*end == 'k')
        count *= 1000, ++end;
    else if (*end == 'M')
        count *= 1000000, ++end;
    return *end == '\0';
}

bool ParseOptions(int argc, char** argv, Options& options) {
    // Arguments come in flag and value pairs. A later repeat of a flag overwrites the earlier one,
    // and an unknown flag or a --names value other than default or chinese rejects the whole line.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--count")) {
            if (!ParseCount(argv[i + 1], options.count)) return false;
        } else if (!std::strcmp(argv[i], "--list")) {
            options.list = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--tree")) {
            options.tree = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--names") && !std::strcmp(argv[i + 1], "chinese")) {
            options.names = workload::Names::Chinese;
        } else if (!std::strcmp(argv[i], "--names") && !std::strcmp(argv[i + 1], "default")) {
            options.names = workload::Names::Default;
        } else {
            return false;
        }
    }
    // An even argc means a flag left without its value, which the loop skipped, so it is rejected
    // here. A zero count, or giving both or neither of --list and --tree, fails too.
    return argc % 2 == 1 && options.count > 0 && options.list.empty() != options.tree.empty();
}

int WriteList(const Options& options, workload::TreeStats& stats) {
    std::FILE* out = std::fopen(options.list.c_str(), "wb");
    if (!out) {
        std::perror(options.list.c_str());
        return 1;
    }
    // Static, so the 1 MiB buffer stays off the stack while it batches the many short writes of a
    // large list.
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    bool generated = workload::GenerateTree(
        options.count,
        [&](const workload::Entry& entry) {
            stats.Add(entry);
            std::fwrite(entry.path.data(), 1, entry.path.size(), out);
            std::fputs(entry.folder ? "\\\n" : "\n", out);
        },
        options.names);
    // ferror is read before fclose, and fclose runs even when a write already failed, so the file
    // is closed in every case.
    bool written = std::ferror(out) == 0;
    written = std::fclose(out) == 0 && written;
    if (!written) std::perror(options.list.c_str());
    return generated && written ? 0 : 1;
}

int WriteTree(const Options& options, workload::TreeStats& stats) {
    workload::DiskTree disk;
    if (!disk.Open(options.tree)) {
        std::fprintf(stderr, "%s\n", disk.error.c_str());
        return 1;
    }
    bool ok = true;
    bool generated = workload::GenerateTree(
        options.count,
        [&](const workload::Entry& entry) {
            stats.Add(entry);
            // After the first failed Add no further entries go to disk, but generation still runs
            // to the end so the statistics stay complete.
            ok = ok && disk.Add(entry);
        },
        options.names);
    ok = disk.Close() && ok;
    if (!ok) std::fprintf(stderr, "%s\n", disk.error.c_str());
    return generated && ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Checked here so the user sees the limit; GenerateTree alone would just return false with
    // nothing emitted.
    if (options.count < workload::kMinimumEntryCount) {
        std::fprintf(stderr, "gen-tree: --count must be at least %llu\n",
                     static_cast<unsigned long long>(workload::kMinimumEntryCount));
        return 2;
    }
    workload::TreeStats stats;
    // Exit status is 2 for bad usage and 1 for a generation or output failure; statistics print in
    // either case.
    int status = options.list.empty() ? WriteTree(options, stats) : WriteList(options, stats);
    stats.Print(stderr);
    return status;
}
