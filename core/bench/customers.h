#pragma once
// The rows the benchmarks of result sets work on: ten columns of codes,
// numbers, Japanese names and addresses, and a note of one to four
// sentences.
#include <string>
#include <vector>

inline std::vector<std::string> CustomerRow(int i) {
    const std::string n = std::to_string(i);
    std::string note = "連絡事項 " + n + ": ";
    for (int k = 0; k < 1 + i % 4; ++k) note += "次回の訪問は午前中を希望。Deliver before noon. ";
    return {n,
            "C" + std::to_string(100000 + i),
            i % 2 ? "山田 太郎" : "佐々木 花子",
            i % 2 ? "ﾔﾏﾀﾞ ﾀﾛｳ" : "ｻｻｷ ﾊﾅｺ",
            "100-" + std::to_string(1000 + i % 9000),
            "東京都千代田区丸の内一丁目" + n + "番地",
            "03-" + std::to_string(1000 + i % 9000) + "-0000",
            "1980-01-" + std::to_string(10 + i % 20),
            std::to_string(i * 37 % 1000000) + ".50",
            note};
}
