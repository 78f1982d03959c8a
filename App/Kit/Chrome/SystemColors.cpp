#include "App/Kit/Chrome/SystemColors.h"

namespace vistrel::SystemColors {

namespace {

const ChromeColor& signal(const char* name, std::uint32_t light, std::uint32_t dark) {
    // Like the chrome tokens, each colour lives for the process.
    return *new ChromeColor(QStringLiteral("system.") + QString::fromLatin1(name), light, dark);
}

} // namespace

const ChromeColor& red() {
    static const ChromeColor& token = signal("red", 0xFF3B30, 0xFF453A);
    return token;
}
const ChromeColor& orange() {
    static const ChromeColor& token = signal("orange", 0xFF9500, 0xFF9F0A);
    return token;
}
const ChromeColor& yellow() {
    static const ChromeColor& token = signal("yellow", 0xFFCC00, 0xFFD60A);
    return token;
}
const ChromeColor& green() {
    static const ChromeColor& token = signal("green", 0x28CD41, 0x32D74B);
    return token;
}
const ChromeColor& blue() {
    static const ChromeColor& token = signal("blue", 0x007AFF, 0x0A84FF);
    return token;
}
const ChromeColor& teal() {
    static const ChromeColor& token = signal("teal", 0x59ADC4, 0x6AC4DC);
    return token;
}
const ChromeColor& indigo() {
    static const ChromeColor& token = signal("indigo", 0x5856D6, 0x5E5CE6);
    return token;
}

} // namespace vistrel::SystemColors
