#pragma once
// The session holds the racer it starts, named ahead: a tie up the ladder all the same.
class Racer;
