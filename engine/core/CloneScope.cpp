/*
 * Keeps a per-thread chain of clone scopes, the newest current, and uses it to redirect copied
 * handles. NoteCopy and NoteGone keep the current scope's list to living handles; RemapHandles
 * then looks up each target in the map filled by Map. Scopes must end in reverse order of
 * creation, since each restores its predecessor.
 */
#include "engine/core/CloneScope.h"

#include "engine/core/Ref.h"

namespace eng {

namespace {
thread_local CloneScope* g_current = nullptr;
}

CloneScope::CloneScope() : previous_(g_current) { g_current = this; }
CloneScope::~CloneScope() { g_current = previous_; }

CloneScope* CloneScope::Current() { return g_current; }

Object* CloneScope::CopyOf(const Object* source) const {
    auto it = map_.find(source);
    return it == map_.end() ? nullptr : it->second;
}

void CloneScope::Forget(RefBase* r) {
    // Temporaries die young: search from the back.
    for (size_t i = noted_.size(); i-- > 0;) {
        if (noted_[i] == r) {
            // The last entry fills the gap, so removal shifts nothing; the list's order carries no
            // meaning.
            noted_[i] = noted_.back();
            noted_.pop_back();
            return;
        }
    }
}

void CloneScope::RemapHandles() {
    // Leave the scope first so retargeting does not note anything new.
    g_current = previous_;
    for (RefBase* r : noted_) {
        if (!r->Alive()) continue;
        // A target without a copy lies outside the cloned tree, so the handle is left alone.
        if (Object* copy = CopyOf(r->RawTarget())) r->Retarget(copy);
    }
    noted_.clear();
    g_current = this;
}

void RefBase::NoteCopy() {
    if (CloneScope* s = g_current) s->Note(this);
}

void RefBase::NoteGone() {
    if (CloneScope* s = g_current) s->Forget(this);
}

}  // namespace eng
