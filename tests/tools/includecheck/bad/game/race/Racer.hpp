/*
 * Defines the empty Racer in full, the class Hub.hpp only declares ahead.
 */
#pragma once

class Racer {};
