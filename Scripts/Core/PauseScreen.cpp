/*
 * Compares the panel with the time scale each frame and switches it only on a difference; without
 * a panel it does nothing.
 */
#include "Scripts/Core/PauseScreen.h"

#include "engine/fields/DeclareFields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void PauseScreen::AfterStep() {
    if (!panel) return;
    const bool paused = eng::Time::TimeScale() == 0;
    if (panel->ActiveSelf() != paused) panel->SetActive(paused);
}

void PauseScreen::DeclareFields(eng::FieldList<PauseScreen>& f) { f.Add("panel", &PauseScreen::panel); }
