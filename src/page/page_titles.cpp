#include "page/page_titles.h"

const char* const PageTitleNames[kTitleRowCount] = {
    "Owl",       "Apple",    "Bear",     "Fish",     "Bird",    "Boat",     "Bunny",   "Car",
    "Castle",    "Clown",    "Cow",      "Dinosaur", "Dog",     "House",    "Dragon",  "Duck",
    "Butterfly", "Elephant", "Flower",   "Frog",     "Giraffe", "Train",    "Horse",   "Kite",
    "Lion",      "Monkey",   "Mouse",    "Panda",    "Parrot",  "Penguin",  "Pig",     "Robot",
    "Snail",     "Snowman",  "Sun",      "Tiger",    "Tractor", "Tree",     "Turtle",  "Unicorn",
    "Whale",     "Zebra",    "Balloons", "Cake",     "Crab",    "Ladybird", "Octopus", "Teddy",
    "Rocket",    "Bee",      "Seahorse",
};
