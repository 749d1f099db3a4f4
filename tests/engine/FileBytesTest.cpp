// Files read whole take at most the bytes their kind allows: a larger file is refused by its
// size before anything is read, and a device or a pipe without end (/dev/zero) once it passes
// the limit, each in one line naming the file. The loaders of sounds, pictures, records and
// input scripts all go through it.
#include "engine/files/FileBytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/core/Engine.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/resources/Resources.h"
#ifdef DUEL_HAS_WINDOW
#include "engine/images/ImageFile.h"
#endif

using namespace eng;

namespace {

namespace fs = std::filesystem;

struct FileBytesTest : ::testing::Test {
    Engine engine;  // the log's captures are an engine's
    fs::path dir = fs::temp_directory_path() / ("duel_file_bytes_" + std::to_string(::getpid()));
    FileBytesTest() { fs::create_directories(dir); }
    ~FileBytesTest() override { fs::remove_all(dir); }

    // A file of `bytes` zeros that takes no room on the disk (a hole).
    fs::path Sparse(const std::string& name, uintmax_t bytes) const {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary).put('x');
        fs::resize_file(p, bytes);
        return p;
    }
};

}  // namespace

TEST_F(FileBytesTest, ReadsUpToTheLimitAndRefusesMore) {
    const fs::path small = dir / "small.txt";
    std::ofstream(small, std::ios::binary) << "0123456789";
    FileError error{};
    EXPECT_EQ(ReadFileText(small, 10, &error), "0123456789") << "exactly the limit";
    EXPECT_FALSE(ReadFileText(small, 9, &error));
    EXPECT_EQ(error, FileError::TooLarge);
    EXPECT_EQ(Describe(error, 16 << 20), "the file is larger than 16 MiB");
    EXPECT_EQ(ReadFileHead(small, 4, 10, &error), (std::vector<uint8_t>{'0', '1', '2', '3'}));
    EXPECT_FALSE(ReadFileHead(small, 4, 9, &error)) << "the head of a file that is too large is refused too";
    EXPECT_FALSE(ReadFileBytes(dir / "none", 10, &error));
    EXPECT_EQ(error, FileError::CannotOpen);
    EXPECT_FALSE(ReadFileBytes(dir, 10, &error)) << "a folder";
    EXPECT_EQ(error, FileError::CannotRead);
    if (fs::exists("/dev/zero")) {
        EXPECT_FALSE(ReadFileBytes("/dev/zero", 1 << 20, &error));
        EXPECT_EQ(error, FileError::TooLarge);
    }
}

// Each loader on a 500 MB file and on /dev/zero: one line naming the file and the limit, and
// no memory asked for the file's bytes.
TEST_F(FileBytesTest, EveryLoaderRefusesHugeAndEndlessFilesInOneLine) {
    struct Loader {
        const char* what;
        const char* extension;
        std::function<bool(const fs::path&)> load;  // true when it loaded
        const char* says;
    };
    std::vector<Loader> loaders = {
        {"an Ogg sound", ".ogg", [](const fs::path& p) { return LoadOgg(p) != nullptr; }, "larger than 64 MiB"},
        {"a WAV sound", ".wav", [](const fs::path& p) { return LoadWav(p) != nullptr; }, "larger than 64 MiB"},
        {"a record", ".json", [](const fs::path& p) { return Resources::ReadText(p).has_value(); }, "larger than 16 MiB"},
        {"an input script", ".txt",
         [](const fs::path& p) {
             std::string why;
             const bool ok = InputScript::Load(p.string(), &why).has_value();
             if (!ok) Log::Error(why);
             return ok;
         },
         "larger than 16 MiB"},
#ifdef DUEL_HAS_WINDOW
        {"a picture", ".png", [](const fs::path& p) { return LoadPng(p).has_value(); }, "larger than 65 MiB"},
#endif
    };
    for (const Loader& l : loaders) {
        for (const fs::path& file : {Sparse(std::string("huge") + l.extension, 500'000'000), fs::path("/dev/zero")}) {
            if (!fs::exists(file)) continue;
            SCOPED_TRACE(std::string(l.what) + " from " + file.string());
            LogCapture log;
            EXPECT_FALSE(l.load(file));
            ASSERT_EQ(log.Entries().size(), 1u);
            const std::string& line = log.Entries()[0].text;
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
            EXPECT_NE(line.find(l.says), std::string::npos) << line;
        }
    }
}
