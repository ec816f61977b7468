// SPDX-License-Identifier: GPL-3.0-or-later
// Prints standard input's bytes as the program's windows show them: CP932 decoded to UTF-8,
// with bytes that are not CP932 carried as the codec carries them. The help samples end to
// end test compares the clipboard with this.
#include <iostream>
#include <iterator>
#include <string>

#include "encoding/cp932.h"

int main() {
    const std::string bytes{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    std::cout << mojikoro::encoding::Cp932ToUtf8(bytes);
    return std::cout.good() ? 0 : 1;
}
