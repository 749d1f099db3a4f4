// The game's behaviour pinned down: each case in tests/golden/cases.txt runs the duel executable
// headless and its trace must equal the recorded one byte for byte. A deliberate change of the
// behaviour re-records them with tests/golden/record.sh and says why in the commit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DuelProcess.h"

namespace {

namespace fs = std::filesystem;
using duel_test::ReadFile;

const fs::path kGolden = fs::path(DUEL_SOURCE_DIR) / "tests" / "golden";

struct GoldenCase {
    std::string name;
    std::string args;
};

std::vector<GoldenCase> Cases() {
    std::vector<GoldenCase> cases;
    std::ifstream in(kGolden / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        cases.push_back({line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)});
    }
    return cases;
}

class GoldenTraceTest : public duel_test::DuelProcessTest {
protected:
    GoldenTraceTest() : DuelProcessTest("golden") {}
};

// Index of the first differing line (1-based) and both lines, for a readable failure.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = static_cast<bool>(std::getline(a, la));
        const bool hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) return "same lines, different bytes";
        if (ha != hb || la != lb)
            return "line " + std::to_string(n) + "\n  recorded: " + (ha ? la : "<end>") + "\n  now:      " + (hb ? lb : "<end>");
    }
}

TEST_F(GoldenTraceTest, EveryRecordedRunGivesTheSameTrace) {
    const std::vector<GoldenCase> cases = Cases();
    ASSERT_GE(cases.size(), 2u) << "cases.txt unreadable";
    fs::copy_file(kGolden / "script.txt", Path("script.txt"));
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RunDuel("", "--headless " + c.args + " --trace run.jsonl", 60);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string want = ReadFile(kGolden / (c.name + ".jsonl"));
        const std::string got = ReadFile(Path("run.jsonl"));
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(want == got) << FirstDifference(want, got);
    }
}

}  // namespace
