// The atomic writer: a new version goes to a name of its own, created for it alone beside the
// target, and replaces the target whole with the target's permissions; a write that fails on the
// way (a full disk) leaves the old file as it was and nothing beside it; links someone else made
// are never followed; targets that are not regular files are refused. WAV streams written
// through it stop at the most a WAV file can hold and still complete the file.
#include "engine/files/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavStream.h"

using namespace eng;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A disk that takes only `bytes` more of any file this process writes: what a full disk does to
// a write, without filling one (the signal the limit would send is ignored, so writes fail).
class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~DiskLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

struct AtomicFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("duel_atomic_" + std::to_string(::getpid()));
    AtomicFileTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~AtomicFileTest() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const fs::path file = dir / "a.txt";
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(file, "first", &why)) << why;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "a new file gets what the user's mask leaves";

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "second, longer", &why)) << why;
    EXPECT_EQ(Read(file), "second, longer");
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.txt"}) << "nothing left beside it";

    // Written in pieces, a header completed last; dropped halfway, nothing changes.
    AtomicFile writer;
    ASSERT_TRUE(writer.Open(file));
    const std::string body(100000, 'x');
    ASSERT_TRUE(writer.Write(std::span(reinterpret_cast<const uint8_t*>("HEAD"), 4)));
    ASSERT_TRUE(writer.Write(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
    ASSERT_TRUE(writer.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>("head"), 4)));
    EXPECT_EQ(Read(file), "second, longer") << "the target is the old one until the commit";
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Read(file), "head" + body);
    {
        AtomicFile dropped;
        ASSERT_TRUE(dropped.Open(file));
        ASSERT_TRUE(dropped.Write(std::span(reinterpret_cast<const uint8_t*>("cut"), 3)));
    }
    EXPECT_EQ(Read(file), "head" + body);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"a.txt"});
}

// Links planted where a writer might look (the old fixed name beside the target, the target
// itself) point at a file of someone else's: it is never written, and the target becomes a
// file of its own.
TEST_F(AtomicFileTest, NeverWritesThroughALinkItDidNotMake) {
    const fs::path victim = dir / "victim.txt";
    Put(victim, "keep me");
    const fs::path file = dir / "scene.json";
    fs::create_symlink(victim, dir / "scene.json.saving");
    std::string why;
    ASSERT_TRUE(WriteFileAtomically(file, "the scene", &why)) << why;
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(Read(file), "the scene");

    const fs::path linked = dir / "linked.json";
    fs::create_symlink(victim, linked);
    ASSERT_TRUE(WriteFileAtomically(linked, "new", &why)) << why;
    EXPECT_EQ(Read(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(Read(linked), "new");
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileAndNothingBesideIt) {
    const fs::path file = dir / "shot.png";
    Put(file, "the old picture");
    const std::vector<uint8_t> big(200000, 7);
    std::string why;
    {
        DiskLimit limit(50000);
        EXPECT_FALSE(WriteWholeFile(file, big, &why));
    }
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(Read(file), "the old picture");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"shot.png"});
}

TEST_F(AtomicFileTest, OnlyRegularFilesAreReplaced) {
    fs::create_directories(dir / "folder" / "inside");
    struct Case {
        fs::path target;
        const char* why;
    };
    const Case cases[] = {{dir / "folder", "it is a folder"}, {"/dev/null", "it is not a regular file"},
                          {dir / "no_such_folder" / "a.txt", "No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        std::string why;
        EXPECT_FALSE(WriteFileAtomically(c.target, "x", &why));
        EXPECT_EQ(why, c.target.string() + ": cannot write: " + c.why);
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"folder"});
}

// At the most the file may hold the stream keeps what fits, says it is full, and completes a
// file that reads back; a stream that failed or was never closed leaves the old file.
TEST_F(AtomicFileTest, WavStreamsStopWholeAtTheirSizeLimit) {
    const fs::path file = dir / "mix.wav";
    WavStream wav;
    ASSERT_TRUE(wav.Open(file, 8000, 1000));
    const std::vector<float> block(300, 0.5f);
    EXPECT_TRUE(wav.Write(block));
    EXPECT_FALSE(wav.Full());
    EXPECT_FALSE(wav.Write(block));
    EXPECT_TRUE(wav.Full());
    EXPECT_TRUE(wav.Failure().empty());
    EXPECT_FALSE(wav.Write(block)) << "nothing more once full";
    EXPECT_EQ(wav.SamplesWritten(), 500u);
    ASSERT_TRUE(wav.Close()) << wav.Failure();
    auto clip = LoadWav(file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 500u);
    EXPECT_EQ(clip->Sample(499), 16384);

    const std::string before = Read(file);
    {
        WavStream dropped;  // a run that ends before its mix is closed
        ASSERT_TRUE(dropped.Open(file, 8000));
        EXPECT_TRUE(dropped.Write(block));
    }
    EXPECT_EQ(Read(file), before);
    {
        DiskLimit limit(2000);
        WavStream failing;
        ASSERT_TRUE(failing.Open(file, 8000));
        const std::vector<float> more(70000, 0.25f);  // past the buffer, so the write reaches the disk
        EXPECT_FALSE(failing.Write(more));
        EXPECT_FALSE(failing.Close());
        EXPECT_EQ(failing.Failure(), "File too large");
    }
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"mix.wav"});
}
