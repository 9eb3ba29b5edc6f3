/*
 * Holds the constant rows from which the upgrade chain writes its INSERT and UPDATE statements.
 * Nothing here runs or changes at run time; the chain picks rows by array position, so the order
 * of rows matters as much as their content. Some rows go into the base list and others into a
 * later step, which means that editing a value here changes the text of a statement already in the
 * chain. New content therefore needs a step that inserts it as well as a row in its table.
 */
#include "persistence/SeedData.h"

namespace kestrin::seed {

// Values follow the order of MoldSeed: speed, glide, turn, fade, mold type, unlock level.
// Ricochet's 9, 3, 0, 4, 2, 1 is thus speed 9, glide 3, turn 0, fade 4, type 2 (Fairway in the
// MoldTypes table) and unlock level 1. The base list inserts every row without its unlock level,
// and step "0.2.3" fills that in by id, so a row added here would show up in both lists. The size
// is spelled out here and in the header and must match the number of rows: a missing row would be
// zero-filled and leave a null name.
const MoldSeed Molds[34] = {
    {1, "Ricochet",
     "With high speed and fade ratings for a fairway driver, the Ricochet will be your go to disc for shorter hyzer "
     "shots. The disc resists turning over and will fade every time you throw it.",
     9, 3, 0, 4, 2, 1},
    {2, "Fling",
     "The Fling is a high speed distance driver great for shaping relatively straight lines.  With a low glide factor "
     "and predictable fade, this disc is a must throw in windy conditions.",
     13, 2, 0, 2, 3, 1},
    {3, "Crash",
     "As an understable putter with a low glide factor, the Crash is a great putter for navigating obstacles close to "
     "the basket. This disc literally falls out of the air to crash the chains.",
     5, 2, -2, 1, 0, 1},
    {4, "Vapor",
     "The Vapor is an ultra-fast, overstable driver with predictable fade. This disc is great for headwinds.", 15, 1,
     -1, 3, 3, 25},
    {5, "Wing",
     "The Wing is a moderately understable distance driver, perfectly suited for long hyzer flip shots. The disc "
     "carves nice lines to get around difficult obstacles.",
     15, 2, -2, 2, 3, 20},
    {6, "Sparrow",
     "This disc comes in handy on long hyzer shots. While slightly lower speed than the Vapor, the Sparrow produces "
     "similar results and is especially useful when negotiating trees in the distance.",
     14, 1, -1, 3, 3, 14},
    {7, "Swallow",
     "The Swallow is a very understable, yet fast, disc and is capable of producing nice long turnover lines.", 14, 3,
     -3, 2, 3, 22},
    {8, "Grebe",
     "For long S-shots, the glidy Grebe is the best in the business. This discs creates some very nice lines, allowing "
     "you to navigate twisty fairways.",
     13, 2, -2, 2, 3, 23},
    {9, "MiG",
     "With a high glide rating, the very overstable MiG allows you to get up and over walls of trees with predictable "
     "results.",
     12, 3, 0, 3, 3, 10},
    {10, "Fly",
     "The Fly stays true to its name with high speed and glide values. While slightly understable at high speeds, the "
     "disc will come back at the end.",
     12, 4, -1, 2, 3, 18},
    {11, "Swift",
     "For long turnover shots where you don't want the disc to fade back at the end, nothing works quite as well as "
     "the Swift. Be careful in high winds, as this glidy disc can be unpredictable.",
     10, 4, -3, 1, 3, 5},
    {12, "Crusader",
     "At middle distances, the Crusader carves fantastic S-lines around obstacles. Its high glide rating keeps it in "
     "the air a long time, even on shots with low ceilings.",
     10, 4, -2, 2, 3, 9},
    {13, "Wyvern",
     "The Wyvern is a distance driver with very predictable fade as the disc slows down in flight.  Great for hyzer "
     "flips at middling distances.",
     10, 3, 0, 2, 3, 3},
    {14, "Mirage",
     "For predictable S-shots at fairway driver distances, the Mirage is in a league of its own. The high glide and "
     "fade ratings allow the disc to stay in the air long enough to come back at the end of the shot.",
     9, 4, -1, 3, 2, 6},
    {15, "Mosquito",
     "The Mosquito is perfect for shaping lines at middle distance, with just enough fade to bring the disc back after "
     "its done turning.",
     9, 4, -2, 2, 2, 15},
    {16, "Tornado",
     "With median ratings in most flight characteristics, the Tornado is a great all-around fairway driver, capable of "
     "shaping many diverse lines.",
     8, 4, 0, 2, 2, 11},
    {17, "Vampire",
     "As a slower understable fairway driver, the Vampire is perfect for turnover shots at middle distances. It also "
     "has just enough fade to keep it from digging into the ground.",
     7, 5, -2, 1, 2, 2},
    {18, "Firefly",
     "If you need a midrange disc to fly straight as an arrow, you can't do much better than the Firefly. With little "
     "turn or fade, this disc allows you to throw directly at your target.",
     7, 5, 0, 0, 1, 5},
    {19, "Gauntlet",
     "The Gauntlet is great for shaping lines on tight fairways. In most situations, the disc will produce nice, "
     "straight flight lines with little left or right variation unless coaxed to do so.",
     6, 3, 1, 1, 1, 10},
    {20, "Camel",
     "Looking for a midrange disc with s-shot capabilities? Look no further than the Camel. With its high fade rating, "
     "this disc will predictably come back at the end.",
     6, 2, -1, 3, 1, 2},
    {21, "Weasel",
     "The Weasel is quite understable at high speeds, but has the ability to fade out at the end if it stays in the "
     "air long enough. Use it for midrange turnover shots when you don't want the disc to dig into the ground at the "
     "end of the shot.",
     5, 4, -2, 3, 1, 12},
    {22, "Hustler",
     "A slower midrange disc, the Hustler is well suited for some of the tighter shots out there. The high glide "
     "values keep this disc in the air long enough for it to fade out at the end.",
     5, 4, 0, 2, 1, 1},
    {23, "Blimp",
     "The Blimp does the opposite of what its name would imply... It is fast and not too glidy, and it will turnover "
     "if thrown hard enough.",
     5, 3, -1, 0, 0, 10},
    {24, "Bullet",
     "For straight putter drives, the Bullet lives up to its moniker. With high speed and glide ratings for a putter, "
     "this disc will stay in the air on the straight and narrow for a long time.",
     5, 4, 0, 0, 0, 16},
    {25, "Fokker",
     "The Fokker is a great putter for negotiating obstacles on hyzer. It is a premier disc for putting into "
     "headwinds, especially considering its high fade rating.",
     4, 3, 1, 1, 0, 19},
    {26, "Corsiar",
     "Neither understable or overstable, the Corasair stays true to the angle at which it is released. With its high "
     "glide value, this disc will go wherever you want to put it.",
     4, 4, 0, 0, 0, 5},
    {27, "Puffin",
     "As one of the more understable putters at high speeds, the Puffin allows you to create some nice anhyzer lines, "
     "but it will fight back to flat as it slows down.",
     4, 2, -2, 3, 0, 8},
    {28, "Wight",
     "A do everything putter close to the basket, the Wight is ideal for finishing holes. Its low glide ratings will "
     "keep it down, even in the nastiest of headwinds.",
     4, 3, 0, 1, 0, 3},
    {29, "Interceptor",
     "The Interceptor is a slightly understable putter that seems to stay in the air forever. It is best used for "
     "shaping turnover lines when no fade at all is necessary.",
     4, 5, -1, 0, 0, 13},
    {30, "Intruder",
     "The Intruder gets up and stays up with its high glide rating. Throw it flat for perfectly straight lines "
     "directly at the basket on longer putt attempts.",
     4, 6, 0, 0, 0, 7},
    {31, "Thundercat",
     "The Thundercat is one of the most overstable distance drivers out there, which lends itself to use in creating "
     "spike hyzers. Also great for predictable results in tough winds.",
     13, 1, 0, 4, 3, 7},
    {32, "Raptor",
     "When confronted by tight hyzer shots at slightly longer distances, the Raptor performs admirably. The disc is "
     "great at fighting headwinds too.",
     11, 2, 0, 4, 3, 4},
    {33, "Griffin",
     "For spike hyzers at fairway driver distances, look no further than the Griffin. This disc is made to fade and is "
     "great at fighting the wind.",
     7, 3, 1, 5, 2, 17},
    {34, "Tracker",
     "The Tracker is a slower midrange disc designed to carve lines around difficult obstacles. The disc is slightly "
     "understable, but it has enough fade to flex back at the end.",
     6, 3, -2, 2, 1, 6},
};
// The row is the course id and the column is the hole number minus one, so hole 2 of course 1 has
// 40050168. Rows 0 to 4 reach the database through step "0.6.2", which works out row and column
// from hole ids 1 to 90. Row 5 is written by "0.7.0b", and row 6 goes straight into the inserts of
// "2.1.0". Every seed is positive and fits a 32-bit int, which keeps it distinct from the -1 that
// marks a hole without a fixed seed. Reordering rows or columns would give existing holes
// different seeds.
const int HoleSeeds[7][18] = {
    {53235600, 469164192, 967214080, 340287296, 420319328, 59242872, 266361568, 632801920, 455066976, 458954368,
     640104192, 868425600, 984671488, 376088160, 461731040, 540079808, 917583744, 923366144},
    {885252928, 40050168, 110727648, 271559968, 12460901, 292025120, 759667776, 654011264, 993032320, 954795712,
     2014594, 372982368, 187101568, 262282544, 124939744, 627994816, 135909312, 660482816},
    {399685760, 464676096, 542521472, 266390912, 85418864, 293927648, 608577024, 975288640, 892782656, 162900368,
     135760032, 644719104, 735884352, 394759104, 966543808, 330405504, 72212328, 159531136},
    {93550304, 52866412, 920242432, 183400376, 820289024, 125688224, 915447616, 142153744, 477636352, 922920640,
     665959168, 991951296, 131575080, 552628608, 224015744, 402856864, 328239040, 290266144},
    {568503232, 281689600, 118693200, 738542528, 386941088, 122769752, 583261504, 94463560, 468125056, 817298944,
     667935872, 207908272, 729688064, 982145088, 553255616, 344113632, 18573790, 409034112},
    {1219147056, 679539392, 917083200, 539066496, 902692928, 785302592, 226095536, 677028864, 161140608, 185629408,
     455567744, 622762880, 645007552, 111925304, 398022592, 72436816, 342238144, 204414240},
    {434348736, 360373856, 647616320, 539286592, 390603648, 449137440, 884629696, 498929056, 522078752, 277089696,
     545946048, 759489728, 330122240, 351433344, 452424448, 938652672, 623276032, 217221840},
};

// A course's position must equal its id, because the chain looks up Courses[id] directly. After
// the name come biome type, course seed, day pass cost, season pass cost, open, active and
// sequence number: course 1 has biome type 1, seed 247498, costs 4 and 20, is closed, active and
// second in sequence. Course 0 is the one that starts open. Rows 0 to 3 belong to the base list,
// row 4 to step "0.3.1", row 5 to "0.7.0" and row 6 to "2.1.0". Names may contain apostrophes, as
// in "Summer's Pass DGC", since they pass through Quote.
const CourseSeed Courses[7] = {
    {0, "Sudden Valley DGC", 0, 265312498, 0, 10, 1, 1, 0}, {1, "Furnace Rock DGC", 1, 247498, 4, 20, 0, 1, 1},
    {2, "Summer's Pass DGC", 2, 28299498, 5, 30, 0, 1, 2},  {3, "Merman Cay DGC", 3, 94862498, 6, 40, 0, 1, 3},
    {4, "Pine Forest DGC", 4, 198465, 8, 50, 0, 1, 4},      {5, "Wading Bogs DGC", 5, 254635, 8, 50, 0, 1, 5},
    {6, "Drake's Run DGC", 6, 254635, 8, 50, 0, 1, 6},
};

// Position and id differ by one here, because the list begins with id -1: Biomes[5] is Pines,
// whose id is 4. Code that indexes this table has to add one to a biome id, unlike the courses,
// whose position is their id. The numbers after the name are biome type, open, active and sequence
// number. "Random" and "Wooded Hills" start open, the others closed. Those two also share sequence
// number 0, so sorting by that column alone does not settle which comes first. Positions 0 to 4
// are in the base list; 5, 6 and 7 arrive in later steps.
const BiomeSeed Biomes[8] = {
    {-1, "Random", -1, 1, 1, 0},  {0, "Wooded Hills", 0, 1, 1, 0}, {1, "Wasteland", 1, 0, 1, 1},
    {2, "Glacier", 2, 0, 1, 2},   {3, "Tropics", 3, 0, 1, 3},      {4, "Pines", 4, 0, 1, 4},
    {5, "Swampland", 5, 0, 1, 5}, {6, "Rainforest", 6, 0, 1, 6},
};

}  // namespace kestrin::seed
