#include "app/Commentary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/GameEvents.h"
#include "Scripts/Core/Monster.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Mgr/EntityMgr.h"
#include "app/MatchWatcher.h"
#include "app/TextOut.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/text/SafeText.h"

namespace {

constexpr int kBarCells = 10;

// The words of the on-screen buttons.
const char* ActionWord(State s) {
    switch (s) {
        case State::arrow: return "射箭";
        case State::attack: return "攻击";
        case State::dodge: return "躲避";
        case State::idle: break;
    }
    return "待机";
}

const char* KindWord(ProjectileKind k) { return k == ProjectileKind::Straight ? "攻击" : "射箭"; }

bool IsMonster(const Entity& e) { return eng::IsA<Monster>(e); }

bool Flies(State s) { return s == State::arrow || s == State::attack; }

std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fs", static_cast<double>(s));
    return buf;
}

// "Hero ███████░░░ 7/10": a sliver stays while any health is left.
std::string Bar(const Entity& e) {
    const int health = std::max(0, e.health);
    const int max = std::max(1, e.maxHealth);
    int cells = static_cast<int>(std::lround(static_cast<double>(kBarCells) * health / max));
    if (health > 0) cells = std::max(cells, 1);
    cells = std::clamp(cells, 0, kBarCells);
    std::string s = e.Owner().Name();
    s += ' ';
    for (int i = 0; i < kBarCells; ++i) s += i < cells ? "█" : "░";
    s += ' ' + std::to_string(health) + '/' + std::to_string(e.maxHealth);
    return s;
}

}  // namespace

struct Commentary::Impl {
    // One monster action and the hero's replies to it, told once everything it threw has
    // landed and its damage is known. A hero action with no monster action before it in the
    // match is an exchange of its own.
    struct Exchange {
        float at = 0;                   // game seconds since the match began
        State monster = State::idle;    // idle: the hero acted on its own
        std::string replies;            // the hero's actions, in order
        int monsterFlying = 0;          // projectiles not landed yet, by side
        int heroFlying = 0;
        int awaitingDamage = 0;         // hits whose damage is not told yet
        bool repliesClosed = false;     // the next monster action came
        std::string outcome;            // the landings, in order
    };

    Impl(TextOut& out, MatchWatcher& watcher) : out(out), watcher(watcher) {}

    TextOut& out;
    MatchWatcher& watcher;
    std::deque<Exchange> open;
    float matchStart = 0;
    std::vector<eng::Connection> connections;

    float Now() const { return eng::Time::GameTime() - matchStart; }

    // Names come from the scene file: a line stays one line of plain text in the terminal.
    void Line(const std::string& s) { out.Write(eng::OneLine(s, 4000) + '\n'); }

    std::string Bars() const {
        EntityMgr* mgr = EntityMgr::Recorded();
        if (!mgr || mgr->entities.empty() || !mgr->entities[0] || !mgr->monster) return {};
        return "  " + Bar(*mgr->entities[0]) + "  " + Bar(*mgr->monster);
    }

    void OnPlaying() {
        open.clear();
        matchStart = eng::Time::GameTime();
        Line("[" + Seconds(0) + "] 第 " + std::to_string(watcher.MatchesEnded() + 1) + " 局开始" + Bars());
    }

    void OnAction(const Entity& who, State s) {
        if (!watcher.InMatch()) return;
        if (IsMonster(who)) {
            for (Exchange& e : open) e.repliesClosed = true;
            Exchange e;
            e.at = Now();
            e.monster = s;
            e.monsterFlying = Flies(s) ? 1 : 0;
            open.push_back(std::move(e));
        } else {
            if (open.empty() || open.back().repliesClosed || open.back().monster == State::idle) {
                Exchange e;
                e.at = Now();
                e.repliesClosed = true;
                open.push_back(std::move(e));
            }
            Exchange& e = open.back();
            if (!e.replies.empty()) e.replies += "、";
            e.replies += ActionWord(s);
            if (Flies(s)) ++e.heroFlying;
        }
        Flush();
    }

    void OnLanded(ProjectileKind kind, const Entity& caster, bool hit) {
        const bool monster = IsMonster(caster);
        for (Exchange& e : open) {
            int& flying = monster ? e.monsterFlying : e.heroFlying;
            if (flying == 0) continue;
            --flying;
            if (!e.outcome.empty()) e.outcome += " · ";
            e.outcome += caster.Owner().Name();
            e.outcome += KindWord(kind);
            e.outcome += hit ? "命中" : "落空";
            if (hit) ++e.awaitingDamage;
            break;
        }
        Flush();
    }

    void OnDamaged(int amount) {
        for (Exchange& e : open) {
            if (e.awaitingDamage == 0) continue;
            --e.awaitingDamage;
            e.outcome += " -" + std::to_string(amount);
            break;
        }
        Flush();
    }

    void OnBoss() {
        if (watcher.InMatch()) Line("[" + Seconds(Now()) + "] Boss 阶段：闭上眼睛，仔细听" + Bars());
    }

    void OnResult(const MatchResult& r) {
        for (Exchange& e : open) e.repliesClosed = true;
        while (!open.empty()) Tell(open.front()), open.pop_front();
        char tally[64];
        std::snprintf(tally, sizeof tally, "（%d 胜 %d 负）", watcher.Wins(), watcher.Losses());
        Line("[" + Seconds(Now()) + "] " + (r.win ? "胜利：Monster 倒下" : "失败：Hero 倒下") + "，用时 " +
             Seconds(r.duration) + tally);
    }

    // Tells the finished exchanges, oldest first, so lines keep the order of the actions.
    void Flush() {
        while (!open.empty()) {
            const Exchange& e = open.front();
            if (!e.repliesClosed || e.monsterFlying || e.heroFlying || e.awaitingDamage) return;
            Tell(e);
            open.pop_front();
        }
    }

    void Tell(const Exchange& e) {
        std::string s = "[" + Seconds(e.at) + "] ";
        if (e.monster != State::idle) {
            s += "Monster ";
            s += ActionWord(e.monster);
            s += " → Hero ";
            s += e.replies.empty() ? "未应对" : e.replies;
        } else {
            s += "Hero ";
            s += e.replies;
        }
        // At the end of a match some throws may still be in the air.
        std::string outcome = e.outcome;
        auto add = [&outcome](const std::string& piece) {
            if (!outcome.empty()) outcome += " · ";
            outcome += piece;
        };
        if (e.monsterFlying) add(std::string("Monster") + ActionWord(e.monster) + "未落地");
        if (e.heroFlying) add("Hero出手未落地");
        s += " … ";
        s += outcome.empty() ? "无交锋" : outcome;
        Line(s + Bars());
    }
};

Commentary::Commentary(TextOut& out, MatchWatcher& watcher) : impl_(std::make_unique<Impl>(out, watcher)) {
    Impl& p = *impl_;
    GameEvents& events = GameEvents::Current();
    p.connections.push_back(events.stateChanged.Connect([&p](GameState s) {
        if (s == GameState::Playing) p.OnPlaying();
    }));
    p.connections.push_back(events.actionStarted.Connect([&p](const Entity& who, State s) { p.OnAction(who, s); }));
    p.connections.push_back(events.landed.Connect(
        [&p](ProjectileKind k, const Entity& caster, bool hit) { p.OnLanded(k, caster, hit); }));
    p.connections.push_back(events.damaged.Connect([&p](const Entity&, int amount, int) { p.OnDamaged(amount); }));
    p.connections.push_back(events.bossPhase.Connect([&p] { p.OnBoss(); }));
    p.connections.push_back(watcher.ended.Connect([&p](const MatchResult& r) { p.OnResult(r); }));
}

Commentary::~Commentary() = default;
