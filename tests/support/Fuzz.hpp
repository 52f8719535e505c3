#pragma once
// Hostile variations of good inputs for the readers' fuzz tests: random bytes, truncations, huge and
// non-finite numbers, deep nesting, spliced pieces. Seeded, so a failure names the case that made it;
// bounded by a time budget, so a run under the sanitizers stays a few seconds.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

class Fuzzer {
public:
    explicit Fuzzer(uint32_t seed) : rng_(seed) {}

    // One variation of one of the seeds.
    std::string Mutate(const std::vector<std::string>& seeds) {
        std::string s = seeds[Below(seeds.size())];
        const int edits = 1 + static_cast<int>(Below(4));
        for (int i = 0; i < edits; ++i)
            Edit(s, seeds);
        return s;
    }

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

private:
    void Edit(std::string& s, const std::vector<std::string>& seeds) {
        static const char* const kNumbers[] = {"1e999",      "-1e999",      "1e308",
                                               "3.5e38",     "-3.5e38",     "1e-320",
                                               "NaN",        "Infinity",    "-0",
                                               "0",          "-1",          "2147483647",
                                               "2147483648", "-2147483649", "18446744073709551616",
                                               "1e9",        "0.001",       "99999999999999999999999999",
                                               "4294967295", "-2147483648"};
        static const char* const kTokens[] = {"{",  "}",    "[",    "]",       ",",    ":",
                                              "\"", "null", "true", "\\u0000", "\xff", "\xc3",
                                              "&",  "&&",   ",,",   "\n",      " "};
        const size_t at = Below(s.size() + 1);
        switch (Below(9)) {
            case 0:  // truncate
                s.resize(at);
                break;
            case 1:  // random bytes
                for (size_t k = 0, n = 1 + Below(8); k < n && !s.empty(); ++k)
                    s[Below(s.size())] = static_cast<char>(Below(256));
                break;
            case 2: {  // a number replaced by an extreme one
                size_t p = s.find_first_of("0123456789", at);
                if (p == std::string::npos) p = s.find_first_of("0123456789");
                if (p == std::string::npos) break;
                size_t e = s.find_first_not_of("0123456789.eE+-", p);
                s.replace(p, (e == std::string::npos ? s.size() : e) - p,
                          kNumbers[Below(std::size(kNumbers))]);
                break;
            }
            case 3: {  // deep nesting
                const size_t depth = 1 + Below(5000);
                const bool object = Below(2);
                std::string open, close;
                for (size_t k = 0; k < depth; ++k) {
                    open += object ? "{\"a\":" : "[";
                    close += object ? "}" : "]";
                }
                s.insert(at, open + "1" + (Below(2) ? close : ""));
                break;
            }
            case 4:  // a stray token
                s.insert(at, kTokens[Below(std::size(kTokens))]);
                break;
            case 5: {  // a piece of another seed spliced in
                const std::string& other = seeds[Below(seeds.size())];
                const size_t from = Below(other.size() + 1);
                s.insert(at, other.substr(from, Below(200)));
                break;
            }
            case 6:  // a stretch cut out
                s.erase(at, Below(64));
                break;
            case 7: {  // a stretch repeated many times (long arrays, long names)
                const std::string piece = s.substr(at, 1 + Below(40));
                std::string many;
                for (size_t k = 0, n = Below(400); k < n; ++k)
                    many += piece;
                s.insert(at, many);
                break;
            }
            default:  // random bytes from nothing
                s.clear();
                for (size_t k = 0, n = Below(64); k < n; ++k)
                    s.push_back(static_cast<char>(Below(256)));
                break;
        }
    }

    std::mt19937 rng_;
};

// Calls run(i) until the budget is spent or `most` calls are done, whichever is first; returns the count.
template <class Run>
int ForAWhile(double seconds, int most, Run run) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int i = 0;
    for (; i < most && std::chrono::steady_clock::now() < end; ++i)
        run(i);
    return i;
}

}  // namespace testing_support
