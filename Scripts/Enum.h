#pragma once
// The game's shared vocabulary: the combatant kind and floating-text kinds the match uses, and the
// wider role-playing enumerations of the game's data. Values are fixed; several enumerations give
// two or three members the same value on purpose (each is a name of its own).
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "engine/core/EnumNames.h"

enum class Rarity : int32_t { 普通 = 0, 精良 = 1, 稀有 = 2, 史诗 = 3, 传说 = 4, 远古 = 5 };

enum class HeroRarity : int32_t { 黄铜 = 0, 白银 = 1, 黄金 = 2 };

// Wear grade of an item, best first.
enum class Abrasion : int32_t {
    珍藏 = 0,
    崭新 = 1,
    完好 = 2,
    略磨 = 3,
    精良 = 4,
    优良 = 5,
    普通 = 6,
    粗糙 = 7,
    破损 = 8,
    残破 = 9,
    损坏 = 10,
};

enum class QualityLevel : int32_t { 最下级 = 0, 下级 = 1, 中级 = 2, 上级 = 3, 最上级 = 4 };

enum class QualityType : int32_t { 废品 = 0, 下品 = 1, 中品 = 2, 上品 = 3, 极品 = 4 };

enum class EquipmentType : int32_t { 无 = 0, 头盔 = 1, 胸甲 = 2, 手套 = 3, 鞋子 = 4 };

struct EquipmentTypeList {
    std::optional<std::vector<EquipmentType>> list;  // absent until the data sets it
};

// A combatant's kind. Its member name is the first part of every action sound name.
enum class EntityType : int32_t { Hero = 0, Monster = 1 };

inline constexpr eng::EnumMember<EntityType> kEntityTypeNames[] = {{"Hero", EntityType::Hero}, {"Monster", EntityType::Monster}};
constexpr auto MembersOf(EntityType) { return std::span(kEntityTypeNames); }

// Writes the member name.
inline std::ostream& operator<<(std::ostream& os, EntityType type) { return os << eng::EnumName(type); }

enum class MonsterType : int32_t { normal = 1, elite = 3, rare = 10, boss = 36, worldBoss = 120 };

enum class ArmorType : int32_t { 布甲 = 0, 皮甲 = 1, 锁甲 = 2, 板甲 = 3 };

enum class SkillElement : int32_t { 物理 = 0, 冰霜 = 1, 火焰 = 2, 雷电 = 3, 疾风 = 4, 神圣 = 5, 暗影 = 6 };

enum class AilmentType : int32_t {
    物理 = 0,
    冰霜 = 1,
    火焰 = 2,
    雷电 = 3,
    疾风 = 4,
    神圣 = 5,
    暗影 = 6,
    中毒 = 7,
    流血 = 8,
    燃烧 = 9,
    冰冻 = 10,
};

enum class BuffState : int32_t { 无 = 0, 眩晕 = 1, 缠绕 = 2, 虚弱 = 3, 致盲 = 4, 破防 = 5 };

enum class AffixType : int32_t { 前缀 = 1, 后缀 = 2, 基础 = 3 };

enum class AttrRarity : int32_t { F = 1, E = 2, D = 3, C = 4, B = 5, A = 6, S = 7, SS = 8, SSS = 9 };

// Hundreds digit: the family; tens digit: the variant; units digit: the member within it.
enum class AttrType : int32_t {
    // base resources and their bonuses
    生命 = 101,
    魔法 = 102,
    攻击 = 103,
    防御 = 104,
    生命加成 = 111,
    魔法加成 = 112,
    攻击加成 = 113,
    防御加成 = 114,
    // regeneration per second, on attacking, on being hit, on a kill; recovery efficiency
    每秒生命恢复 = 151,
    每秒魔法回复 = 152,
    攻击恢复生命 = 161,
    攻击回复魔法 = 162,
    受击恢复生命 = 171,
    受击回复魔法 = 172,
    击杀恢复生命 = 181,
    击杀回复魔法 = 182,
    生命恢复效率 = 191,
    魔法回复效率 = 192,
    // primary attributes, their bonuses and their growth
    力量 = 201,
    敏捷 = 202,
    智力 = 203,
    体质 = 204,
    坚韧 = 205,
    精神 = 206,
    力量加成 = 211,
    敏捷加成 = 212,
    智力加成 = 213,
    体质加成 = 214,
    坚韧加成 = 215,
    精神加成 = 216,
    力量成长 = 251,
    敏捷成长 = 252,
    智力成长 = 253,
    体质成长 = 254,
    坚韧成长 = 255,
    精神成长 = 256,
    // combat
    攻击伤害 = 301,
    攻击速度 = 302,
    法术伤害 = 303,
    护甲 = 304,
    状态抗性 = 305,
    魔抗 = 306,
    暴击 = 311,
    格挡 = 312,
    攻击穿透 = 321,
    法术穿透 = 322,
    增伤 = 331,
    减伤 = 332,
    精准 = 351,
    精通 = 352,
};

// Skill modifiers. Shared values: 102, 105 and 202 by two members each, 203 by three.
enum class SkillPlusType : int32_t {
    触发概率 = 0,
    伤害倍率 = 1,
    冷却时间 = 2,
    魔法消耗 = 3,
    最大目标数 = 4,
    技能形态 = 90,
    投射物速度 = 101,
    投射物数量 = 102,
    霰弹效应 = 102,
    直射夹角 = 111,
    直射穿透次数 = 112,
    直射穿透衰减 = 113,
    抛射分裂 = 121,
    抛射锁定 = 122,
    飞弹集中 = 131,
    弹射次数 = 141,
    弹射衰减 = 142,
    作用范围 = 201,
    作用范围加成 = 202,
    单位分摊伤害 = 203,
    单位提升伤害 = 203,
    轰炸波次 = 202,
    轰炸间隔 = 203,
    射线条数 = 105,
    折射次数 = 105,
    状态叠加层数 = 61,
    状态最大层数 = 62,
    状态持续时间 = 63,
};

enum class DamageType : int32_t { 物理 = 1, 魔法 = 2, 真实 = 3, 生命 = 4, 防御 = 5, 异常 = 100 };

// Kinds of floating combat text. Sparse values; a zero-initialised one is 英雄.
enum class DamageTextType : int32_t {
    英雄 = 0,
    物理 = 1,
    魔法 = 2,
    真实 = 3,
    格挡 = 11,
    暴击 = 12,
    闪避 = 21,
    状态 = 31,
    治疗 = 41,
    升级 = 101,
    经验 = 201,
    金币 = 202,
};
inline constexpr eng::EnumMember<DamageTextType> kDamageTextTypeNames[] = {
    {"英雄", DamageTextType::英雄}, {"物理", DamageTextType::物理}, {"魔法", DamageTextType::魔法},
    {"真实", DamageTextType::真实}, {"格挡", DamageTextType::格挡}, {"暴击", DamageTextType::暴击},
    {"闪避", DamageTextType::闪避}, {"状态", DamageTextType::状态}, {"治疗", DamageTextType::治疗},
    {"升级", DamageTextType::升级}, {"经验", DamageTextType::经验}, {"金币", DamageTextType::金币}};
constexpr auto MembersOf(DamageTextType) { return std::span(kDamageTextTypeNames); }

// When a skill fires.
enum class SkillModeType : int32_t {
    Apply = 0,
    Normal = 1,
    Ultimate = 2,
    Time = 3,
    BeforeAttack = 101,
    AfterDamage = 102,
    Injured = 103,
    Kill = 104,
    Heal = 111,
    Shield = 112,
    OnRevive = 191,
    OnDeath = 192,
    CasterHealthGreater = 201,
    TargetHealthGreater = 202,
    CasterHealthLess = 203,
    TargetHealthLess = 204,
};

enum class BuffType : int32_t { 混合 = 0, 属性 = 1, 技能 = 2, 强化 = 3, 状态 = 4, 触发 = 5 };

// What adds a stack to a buff.
enum class BuffLayerType : int32_t { 时间 = 0, 攻击 = 1, 击中 = 2, 受击 = 3, 击杀 = 4 };

enum class BuffTimeType : int32_t { 永久 = 0, 持续 = 1, 多层持续 = 2, 独立持续 = 3 };

// One bit per effect.
enum class BuffEffectType : int32_t {
    无 = 0,
    减速 = 1,
    眩晕 = 2,
    冰冻 = 4,
    燃烧 = 8,
    流血 = 16,
    中毒 = 32,
    缠绕 = 64,
    破防 = 128,
    虚弱 = 256,
    致盲 = 512,
};

enum class PlayerAttributeType : int32_t {
    生命加成 = 1,
    攻击加成 = 2,
    防御加成 = 3,
    经验加成 = 11,
    金币加成 = 12,
    幸运 = 13,
    收集 = 14,
    寻宝 = 15,
};

enum class ItemType : int32_t { 无 = 0, 金币 = 1, 钻石 = 2, 食物 = 3, 碎片 = 4, 积分 = 5 };

// Character class.
enum class Career : int32_t { 游侠 = 0, 刺客 = 1, 牧师 = 2, 骑士 = 3, 法师 = 4, 战士 = 5 };

// One bit per element.
enum class Element : int32_t {
    无 = 0,
    物理 = 1,
    冰霜 = 2,
    火焰 = 4,
    雷电 = 8,
    疾风 = 16,
    神圣 = 32,
    暗影 = 64,
};

enum class QuestType : int32_t { 无 = 0, 击败怪物 = 1, 收集物品 = 2, 提升等级 = 3 };

enum class SkillEffectType : int32_t { Target = 0, TargetProjectile = 1, Bezier = 2, Area = 3, Parabola = 4 };

enum class SkillTag : int32_t { 攻击 = 1, 法术 = 2 };

enum class SkillHitType : int32_t { caster = 0, target = 1 };

enum class SkillTargetType : int32_t { single = 0, area = 1 };

enum class SkillFormulaType : int32_t { 无 = 0, 线性 = 1, 公式1 = 2, 公式2 = 3 };

// Missions a unit can be sent on.
enum class DispatchType : int32_t {
    寻找宝藏 = 0,
    采集钻石 = 1,
    进行贸易 = 2,
    战斗训练 = 3,
    采集木材 = 4,
    收集情报 = 5,
    打造装备 = 6,
    收集食物 = 7,
    培养宠物 = 8,
    研究兵法 = 9,
    采集珍珠 = 10,
    游侠任务 = 11,
    刺客任务 = 12,
    牧师任务 = 13,
    骑士任务 = 14,
    法师任务 = 15,
    战士任务 = 16,
    探索草原 = 100,
    探索森林 = 101,
    探索矿洞 = 102,
    探索沙漠 = 103,
    探索海洋 = 104,
    探索山脉 = 105,
};

enum class BuildingType : int32_t {
    房屋 = 1,
    伐木场 = 2,
    仓库 = 3,
    城堡 = 4,
    磨坊 = 5,
    市场 = 6,
    采石场 = 7,
    铁匠铺 = 8,
    训练场 = 9,
    瞭望塔 = 10,
    佣兵公会 = 11,
    孵化室 = 12,
    学院 = 13,
    宝石矿 = 14,
};

enum class LevelType : int32_t { 普通模式 = 0, 领主模式 = 1, 打桩模式 = 2, 宝石秘境 = 3 };

enum class ShopType : int32_t { 杂物 = 0, 荣誉币 = 1, 勋章 = 2 };

// Stored in one byte.
enum class GuildRank : uint8_t { 成员 = 0, 精英 = 1, 副会长 = 2, 会长 = 3 };

enum class GemType : int32_t { 红宝石 = 0, 橙宝石 = 1, 黄宝石 = 2, 绿宝石 = 3, 青宝石 = 4, 蓝宝石 = 5, 紫宝石 = 6 };

// Tower modifiers.
enum class TowerPlusType : int32_t { 弹射物数量 = 0, 穿透 = 1, 触发要求 = 2, 伤害 = 3 };

enum class CardType : int32_t { 混合 = 0, 属性 = 1, 技能 = 2, 强化 = 3, 事件 = 4 };

// No members yet; its only meaningful value is 0.
enum class NpcOfferType : int32_t {};
