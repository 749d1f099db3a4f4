/*
 * Holds a fixed table that pairs each clip name and sample rate with the function that renders it,
 * so a caller can walk the list and make each sound.
 */
#include "tools/synth/Catalog.h"

#include "tools/synth/Effects.h"
#include "tools/synth/Music.h"

namespace synth {

const std::vector<SoundRecipe>& Catalog() {
    // Built on the first call and then shared, so the returned reference stays valid.
    static const std::vector<SoundRecipe> recipes = {
        {"bgm_zhandou", 22050, CalmLoop},
        {"bgm_zhandou_1", 22050, BattleLoop},
        {"bgm_zhandou_2", 22050, BossLoop},
        {"Start", 44100, StartFlourish},
        {"Monster_Plus", 44100, MonsterRoar},
        {"Monster_Death", 44100, MonsterDeath},
        {"Hero_1_Arrow", 44100, HeroArrow},
        {"Hero_1_Attack", 44100, HeroAttack},
        {"Hero_1_Dodge", 44100, HeroDodge},
        {"Monster_1_Arrow", 44100, MonsterArrow},
        {"Monster_1_Attack", 44100, MonsterAttack},
        {"Monster_1_Dodge", 44100, MonsterDodge},
    };
    return recipes;
}

}  // namespace synth
