/*
 * Shares one Race pointer across the program, null until assigned; `inline` lets the header define
 * it.
 */
#pragma once
#include "game/core/Session.hpp"

class Race {
public:
    static inline Race* instance = nullptr;
};
#include "support/GameFixture.hpp"
