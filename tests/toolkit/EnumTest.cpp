// The game's enumerations: fixed values (shared, sparse), storage sizes and member names as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

#include "Scripts/Core/Entity.h"
#include "Scripts/Core/Player.h"
#include "Scripts/Core/PopupMessagePool.h"
#include "Scripts/Enum.h"
#include "Scripts/ItemAmount.h"
#include "Scripts/Tool/BillBoard.h"
#include "Scripts/Tool/Format.h"

namespace {

// Pins down the numbers, storage sizes and text names of the game's enumerations, so that
// renumbering or renaming a listed member fails here. Value turns an enumerator into an int, and
// the table tests compare that int with a literal. The name tests go from member to text through
// eng::EnumName and back through eng::EnumFromName, then check the same names inside formatted and
// streamed text. The tests share no state, so they can run in any order.
template <class E>
constexpr int Value(E e) {
    return static_cast<int>(e);
}

}  // namespace

// A drawn number becomes a State by a plain cast, so the order of the members is part of the rule:
// 1 must be attack, 2 arrow and 3 dodge.
TEST(EnumTest, StateReadsFromTheMonstersDrawInAttackArrowDodgeOrder) {
    // State{} is zero-initialised, which ties idle to 0 and keeps it out of the draws 1 to 3.
    EXPECT_EQ(State{}, State::idle);
    const State expected[] = {State::attack, State::arrow, State::dodge};
    // Draws start at 1 and the array at 0, hence draw - 1: draw 2 is compared with expected[1],
    // arrow.
    for (int draw = 1; draw <= 3; ++draw) EXPECT_EQ(static_cast<State>(draw), expected[draw - 1]) << draw;
}

TEST(EnumTest, MatchEnumerationNamesReadAsText) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The last three rows cast numbers that belong to no member: 5 falls in the gap of
    // DamageTextType between 3 and 11, 7 lies past dodge, and -1 lies below Hero. Each must give
    // empty text, not a null pointer, which EXPECT_STREQ would tell apart from "".
    const Case cases[] = {
        {eng::EnumName(EntityType::Hero), "Hero"},
        {eng::EnumName(EntityType::Monster), "Monster"},
        {eng::EnumName(State::idle), "idle"},
        {eng::EnumName(State::attack), "attack"},
        {eng::EnumName(State::arrow), "arrow"},
        {eng::EnumName(State::dodge), "dodge"},
        {eng::EnumName(GameState::Start), "Start"},
        {eng::EnumName(GameState::Guide), "Guide"},
        {eng::EnumName(GameState::Playing), "Playing"},
        {eng::EnumName(GameState::GameOver), "GameOver"},
        {eng::EnumName(GameState::GameWin), "GameWin"},
        {eng::EnumName(PopupType::text), "text"},
        {eng::EnumName(PopupType::info), "info"},
        {eng::EnumName(PopupType::fail), "fail"},
        {eng::EnumName(PopupType::success), "success"},
        {eng::EnumName(PopupType::reward), "reward"},
        {eng::EnumName(PopupType::normal), "normal"},
        {eng::EnumName(DamageTextType::英雄), "英雄"},
        {eng::EnumName(DamageTextType::金币), "金币"},
        {eng::EnumName(static_cast<DamageTextType>(5)), ""},
        {eng::EnumName(static_cast<State>(7)), ""},
        {eng::EnumName(static_cast<EntityType>(-1)), ""},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
    for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected);
    // The way back yields an optional. Comparing it directly with a member also fails when the
    // lookup found nothing, so no separate has_value check is needed.
    EXPECT_EQ(eng::EnumFromName<DamageTextType>("暴击"), DamageTextType::暴击);
    EXPECT_EQ(eng::EnumFromName<GameState>("Playing"), GameState::Playing);
    EXPECT_EQ(eng::EnumFromName<GameState>("playing"), std::nullopt) << "names are exact";
}

// The member name becomes part of a sound name, so renaming Hero or Monster would change the names
// that are built. Formatting and stream output are checked separately, and both must give the
// name, not the number.
TEST(EnumTest, EntityTypeFormatsAsItsNameInSoundNames) {
    EXPECT_EQ(MyFormat::Format("{0}_{1}_Arrow", EntityType::Monster, 3), "Monster_3_Arrow");
    EXPECT_EQ(MyFormat::Format("{0}_{1}_Dodge", EntityType::Hero, 0), "Hero_0_Dodge");
    std::ostringstream os;
    os << EntityType::Hero << '/' << EntityType::Monster;
    EXPECT_EQ(os.str(), "Hero/Monster");
}

// Checks the first and last members of PopupType, and every listed member of the other
// enumerations, against fixed numbers.
TEST(EnumTest, MatchEnumerationValues) {
    struct Case {
        int value;
        int expected;
    };
    const Case cases[] = {
        {Value(GameState::Start), 0},        {Value(GameState::Guide), 1},
        {Value(GameState::Playing), 2},      {Value(GameState::GameOver), 3},
        {Value(GameState::GameWin), 4},      {Value(EntityType::Hero), 0},
        {Value(EntityType::Monster), 1},     {Value(PopupType::text), 0},
        {Value(PopupType::normal), 5},       {Value(BillBoardType::LookAt), 0},
        {Value(BillBoardType::Horizontal), 1}, {Value(BillBoardType::VerticalBill), 2},
    };
    // The index counts entries from 0 in reading order across the rows, not source lines: "case 5"
    // is EntityType::Hero.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value, cases[i].expected) << "case " << i;
}

// The numbers leave gaps, so a member's value cannot be found by counting its position: 格挡 follows
// 真实 (3) but is 11.
TEST(EnumTest, DamageTextTypeIsSparseAndZeroIsHero) {
    DamageTextType zero{};
    EXPECT_EQ(zero, DamageTextType::英雄);
    const std::pair<DamageTextType, int> cases[] = {
        {DamageTextType::英雄, 0},   {DamageTextType::物理, 1},   {DamageTextType::魔法, 2},
        {DamageTextType::真实, 3},   {DamageTextType::格挡, 11},  {DamageTextType::暴击, 12},
        {DamageTextType::闪避, 21},  {DamageTextType::状态, 31},  {DamageTextType::治疗, 41},
        {DamageTextType::升级, 101}, {DamageTextType::经验, 201}, {DamageTextType::金币, 202},
    };
    // No case label is needed: the expected numbers are all different, so the number in a failure
    // identifies the row.
    for (const auto& [member, value] : cases) EXPECT_EQ(Value(member), value);
}

// Several names stand for one number here, so a value alone cannot tell which name was meant, and
// a switch that lists two such names as cases does not compile.
TEST(EnumTest, MembersThatShareAValueCompareEqual) {
    EXPECT_EQ(SkillPlusType::投射物数量, SkillPlusType::霰弹效应);
    EXPECT_EQ(Value(SkillPlusType::霰弹效应), 102);
    EXPECT_EQ(SkillPlusType::作用范围加成, SkillPlusType::轰炸波次);
    EXPECT_EQ(Value(SkillPlusType::轰炸波次), 202);
    // Three names share 203. The chain compares first with second, second with third, and the
    // third with the number, which fixes all three.
    EXPECT_EQ(SkillPlusType::单位分摊伤害, SkillPlusType::单位提升伤害);
    EXPECT_EQ(SkillPlusType::单位提升伤害, SkillPlusType::轰炸间隔);
    EXPECT_EQ(Value(SkillPlusType::轰炸间隔), 203);
    EXPECT_EQ(SkillPlusType::射线条数, SkillPlusType::折射次数);
    EXPECT_EQ(Value(SkillPlusType::折射次数), 105);
    // The similar names are no alias: 作用范围加成 is 202, and 作用范围 must be something else.
    EXPECT_NE(SkillPlusType::作用范围, SkillPlusType::作用范围加成);
}

// Samples members of many enumerations, taking more from those whose numbers jump, such as
// AttrType.
TEST(EnumTest, VocabularyValues) {
    struct Case {
        int value;
        int expected;
    };
    // The same word can carry different numbers in different enumerations, so a value must not be
    // moved from one to another: 破防 is 5 in BuffState but 128 in BuffEffectType, and 暗影 is 6 in
    // SkillElement but 64 in Element. MonsterType also jumps, from elite 3 to rare 10, boss 36 and
    // worldBoss 120.
    const Case cases[] = {
        {Value(Rarity::远古), 5},
        {Value(HeroRarity::黄金), 2},
        {Value(Abrasion::损坏), 10},
        {Value(QualityLevel::最上级), 4},
        {Value(QualityType::极品), 4},
        {Value(EquipmentType::鞋子), 4},
        {Value(MonsterType::elite), 3},
        {Value(MonsterType::rare), 10},
        {Value(MonsterType::boss), 36},
        {Value(MonsterType::worldBoss), 120},
        {Value(ArmorType::板甲), 3},
        {Value(SkillElement::暗影), 6},
        {Value(AilmentType::冰冻), 10},
        {Value(BuffState::破防), 5},
        {Value(AffixType::基础), 3},
        {Value(AttrRarity::SSS), 9},
        {Value(AttrType::生命), 101},
        {Value(AttrType::防御加成), 114},
        {Value(AttrType::每秒魔法回复), 152},
        {Value(AttrType::击杀恢复生命), 181},
        {Value(AttrType::魔法回复效率), 192},
        {Value(AttrType::精神), 206},
        {Value(AttrType::精神加成), 216},
        {Value(AttrType::力量成长), 251},
        {Value(AttrType::魔抗), 306},
        {Value(AttrType::格挡), 312},
        {Value(AttrType::法术穿透), 322},
        {Value(AttrType::减伤), 332},
        {Value(AttrType::精通), 352},
        {Value(SkillPlusType::技能形态), 90},
        {Value(SkillPlusType::状态叠加层数), 61},
        {Value(SkillPlusType::状态持续时间), 63},
        {Value(DamageType::异常), 100},
        {Value(SkillModeType::OnDeath), 192},
        {Value(SkillModeType::TargetHealthLess), 204},
        {Value(BuffType::触发), 5},
        {Value(BuffLayerType::击杀), 4},
        {Value(BuffTimeType::独立持续), 3},
        {Value(BuffEffectType::致盲), 512},
        {Value(BuffEffectType::破防), 128},
        {Value(PlayerAttributeType::经验加成), 11},
        {Value(PlayerAttributeType::寻宝), 15},
        {Value(ItemType::积分), 5},
        {Value(Career::战士), 5},
        {Value(Element::暗影), 64},
        {Value(QuestType::提升等级), 3},
        {Value(SkillEffectType::Parabola), 4},
        {Value(SkillTag::法术), 2},
        {Value(SkillHitType::target), 1},
        {Value(SkillTargetType::area), 1},
        {Value(SkillFormulaType::公式2), 3},
        {Value(DispatchType::战士任务), 16},
        {Value(DispatchType::探索草原), 100},
        {Value(DispatchType::探索山脉), 105},
        {Value(BuildingType::宝石矿), 14},
        {Value(LevelType::宝石秘境), 3},
        {Value(ShopType::勋章), 2},
        {Value(GuildRank::会长), 3},
        {Value(GemType::紫宝石), 6},
        {Value(TowerPlusType::伤害), 3},
        {Value(CardType::事件), 4},
        {Value(ItemId::经验), 3},
    };
    // With one entry per row, the index is the row's offset from the top: "case 7" is
    // MonsterType::rare.
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value, cases[i].expected) << "case " << i;
}

TEST(EnumTest, StorageSizes) {
    // Checked by the compiler, so a change of the underlying type stops the build instead of
    // failing a run.
    static_assert(std::is_same_v<std::underlying_type_t<GuildRank>, uint8_t>);
    EXPECT_EQ(sizeof(GuildRank), 1u);
    EXPECT_EQ(sizeof(DamageTextType), 4u);
    EXPECT_EQ(sizeof(NpcOfferType), 4u);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<AttrType>, int32_t>));
    EXPECT_TRUE((std::is_same_v<std::underlying_type_t<State>, int32_t>));
    EXPECT_EQ(Value(NpcOfferType{}), 0);
}

// Each record must hand back the type and the amount it was built with, including a negative one.
TEST(EnumTest, ValueRecordsCopyTheirArguments) {
    const ItemAmount gold(ItemId::金币, 250);
    EXPECT_EQ(gold.itemId, ItemId::金币);
    EXPECT_EQ(gold.amount, 250);
    const SkillValue speed(SkillPlusType::投射物速度, 1.5f);
    EXPECT_EQ(speed.type, SkillPlusType::投射物速度);
    EXPECT_FLOAT_EQ(speed.value, 1.5f);
    const AttrValue armour(AttrType::护甲, -3.25f);
    EXPECT_EQ(armour.type, AttrType::护甲);
    EXPECT_FLOAT_EQ(armour.value, -3.25f);
    // A default ItemAmount holds id 0 and amount 0, so its id must not be taken for a real item.
    EXPECT_EQ(ItemAmount(), ItemAmount(static_cast<ItemId>(0), 0)) << "zero names no ItemId member";
    // The list is an optional: a default record has no list at all, which is not the same as an
    // empty one.
    EXPECT_FALSE(EquipmentTypeList{}.list.has_value());
}
