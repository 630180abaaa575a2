#pragma once

// A host process that has set a locale with a decimal comma, as some toolkits and
// applications do at start-up.

#include <locale>
#include <string>

namespace Locales
{
    /** Makes a locale the process-wide C++ locale for its lifetime. */
    class ScopedGlobalLocale
    {
    public:
        explicit ScopedGlobalLocale (const std::locale& locale) : previous (std::locale::global (locale)) {}
        ~ScopedGlobalLocale() { std::locale::global (previous); }

        ScopedGlobalLocale (const ScopedGlobalLocale&) = delete;
        ScopedGlobalLocale& operator= (const ScopedGlobalLocale&) = delete;

    private:
        std::locale previous;
    };

    /** Decimal comma and dots between thousands, as a German host sets it; built here so
        that no system locale needs to be installed. */
    struct CommaPunctuation : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    inline std::locale commaLocale() { return std::locale (std::locale::classic(), new CommaPunctuation); }
}
