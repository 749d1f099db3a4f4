// Input scripts: the bytes are a script file, read as `--script` reads it, then played for two
// seconds on a scene with one clickable button while the trace writer records the log. A refusal
// is one clean line; a script that reads has its commands in time order; every trace line is JSON
// a strict reader accepts, whatever names the clicks carried.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/MatchWatcher.h"
#include "app/StreamTextOut.h"
#include "app/TraceWriter.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "fuzz/FuzzCheck.h"

namespace {

void Play(eng::InputScript script) {
    eng::HeadlessRunner runner(0.1f);
    fuzz::CleanLog log;  // this engine's lines
    eng::Scene& scene = runner.GetScene();
    scene.CreateObject("btnStart").AddComponent<eng::Button>();
    scene.CreateObject("goName");
    runner.GetEngine().Get<eng::Input>().SetSource(std::make_unique<eng::ScriptInputSource>(std::move(script)));

    std::ostringstream trace;
    {
        MatchWatcher watcher;
        StreamTextOut traceText(trace);
        TraceWriter writer(traceText, watcher);
        runner.StepFrames(20);
    }
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        fuzz::Expect(!j.is_discarded() && j.is_object(), "a trace line is not JSON: " + line.substr(0, 200));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchRoot root;
    fuzz::CleanLog log;
    const std::filesystem::path file = root.Write("play.txt", data, size);
    std::string error;
    std::optional<eng::InputScript> script = eng::InputScript::Load(file.string(), &error);
    if (!script) {
        fuzz::ExpectCleanLine(error, "the error");
        return 0;
    }
    const auto& commands = script->Commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        fuzz::Expect(std::isfinite(commands[i].time) && commands[i].time >= 0, "a command at no real time");
        fuzz::Expect(i == 0 || commands[i - 1].time <= commands[i].time, "the commands are not in time order");
    }
    Play(std::move(*script));
    return 0;
}
