/*
 * Keeps the start language in one atomic, so threads can read and set it without a lock.
 * AnyLanguage marks "not set", so storing it again brings back the system locale's language.
 */
#include "DefaultLanguage.h"

#include <atomic>

namespace {
std::atomic<int> s_language{int(QLocale::AnyLanguage)};
} // namespace

namespace ZCore {

QLocale::Language defaultLanguage()
{
    const int language = s_language.load();
    return language == int(QLocale::AnyLanguage) ? QLocale::system().language() : QLocale::Language(language);
}

void setDefaultLanguage(QLocale::Language language)
{
    s_language.store(int(language));
}

} // namespace ZCore
