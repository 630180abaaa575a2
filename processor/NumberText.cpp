#include "NumberText.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace
{
    /** printf's text of a number. JUCE imbues the C locale on its stream's buffer only,
        while a stream formats numbers in its own locale, which it takes from the process;
        this one is given the C locale itself. */
    std::string printed (double value, std::ios_base::fmtflags notation, int decimalPlaces)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out.setf (notation, std::ios_base::floatfield);
        out.precision (decimalPlaces);
        out << value;
        return out.str();
    }

    /** JUCE's trimming of a number's text: trailing zeros of the fraction down to one,
        and the exponent without its plus sign and leading zeros, or without itself when
        it is zero. */
    std::string reduceLength (const std::string& text)
    {
        if (text.empty())
            return text;

        const size_t end = text.size();
        auto trimStart = end, trimEnd = end;
        auto exponentTrimStart = end, exponentTrimEnd = end;
        char current = '\0';

        for (auto c = end - 1; c > 0; --c)
        {
            current = text[c];

            if (current == '0' && c + 1 == trimStart)
            {
                --trimStart;
            }
            else if (current == '.')
            {
                if (trimStart == c + 1 && trimStart != end && text[trimStart] == '0')
                    ++trimStart;

                break;
            }
            else if (current == 'e' || current == 'E')
            {
                auto next = c + 1;

                if (next != end)
                {
                    if (text[next] == '-')
                        ++next;

                    exponentTrimStart = next;

                    if (next != end && text[next] == '+')
                        ++next;

                    exponentTrimEnd = next;
                }

                while (next != end && text[next++] == '0')
                    exponentTrimEnd = next;

                if (exponentTrimEnd == end)
                    exponentTrimStart = c;

                trimStart = c;
                trimEnd = trimStart;
            }
        }

        if ((trimStart != trimEnd && current == '.') || exponentTrimStart != exponentTrimEnd)
        {
            if (trimStart == trimEnd)
                return text.substr (0, exponentTrimStart) + text.substr (exponentTrimEnd);

            if (exponentTrimStart == exponentTrimEnd)
                return text.substr (0, trimStart) + text.substr (trimEnd);

            if (trimEnd == exponentTrimStart)
                return text.substr (0, trimStart) + text.substr (exponentTrimEnd);

            return text.substr (0, trimStart) + text.substr (trimEnd, exponentTrimStart - trimEnd) + text.substr (exponentTrimEnd);
        }

        return text;
    }
}

juce::String NumberText::write (double value)
{
    // The same steps as JUCE's var::toString.
    const auto magnitude = std::abs (value);

    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return reduceLength (printed (value, std::ios_base::scientific, 15));

    // NaN comes this way too; converting it to int would be undefined.
    if (! std::isnan (value) && (double) (int) value == value)
        return printed (value, std::ios_base::fixed, 1);

    const auto decimalPlaces = [magnitude]
    {
        if (magnitude < 1.0)
        {
            if (magnitude >= 1.0e-3)
            {
                if (magnitude >= 1.0e-1) return 16;
                if (magnitude >= 1.0e-2) return 17;
                return 18;
            }

            if (magnitude >= 1.0e-4) return 19;
            return 20;
        }

        if (magnitude < 1.0e3)
        {
            if (magnitude < 1.0e1) return 15;
            if (magnitude < 1.0e2) return 14;
            return 13;
        }

        if (magnitude < 1.0e4) return 12;
        if (magnitude < 1.0e5) return 11;
        return 10;
    }();

    return reduceLength (printed (value, std::ios_base::fixed, decimalPlaces));
}
