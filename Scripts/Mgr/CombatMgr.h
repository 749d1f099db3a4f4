#pragma once
// A scene manager with no members of its own.
#include "Scripts/Tool/Singleton.h"

class CombatMgr : public Singleton<CombatMgr> {};
