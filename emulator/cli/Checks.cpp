/*
 * Builds a CLI11 check that reads an option's text as a number and compares it with a range,
 * returning an empty string to accept it or the complaint to refuse it.
 */
#include "cli/Checks.h"

#include <charconv>
#include <cmath>

namespace nb::cli {

CLI::Validator FiniteNumber(double Min, double Max, bool MinAllowed)
{
    return CLI::Validator(
        [=](std::string& Text) -> std::string {
            double value = 0;
            const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
            // The whole text must be used, so "12x" is refused; from_chars also reads "inf" and
            // "nan", which isfinite turns away.
            if (ec != std::errc() || end != Text.data() + Text.size() || !std::isfinite(value))
                return "not a number: '" + Text + "'";
            if (value < Min || (!MinAllowed && value == Min))
                return "must be " + std::string(MinAllowed ? "at least " : "above ") + CLI::detail::to_string(Min);
            if (value > Max)
                return "must be at most " + CLI::detail::to_string(Max);
            return {};
        },
        "");
}

}  // namespace nb::cli
