#pragma once
// Reading saved .xlsx packages back in tests: an entry through unzip, a
// sheet's cells by A1 name with their strings resolved (shared or inline),
// through an XML reader that is not the writer's library.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace workbooktest {

inline std::string Unzip(const std::filesystem::path& file, const std::string& entry) {
    const std::string cmd = "unzip -p '" + file.string() + "' '" + entry + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    if (!p) return out;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

// One sheet of a package: its cells by A1 name, strings resolved.
struct SheetXml {
    pugi::xml_document doc;
    std::map<std::string, pugi::xml_node> cells;
    std::vector<std::string> shared;

    SheetXml(const std::filesystem::path& file, int sheet) {
        pugi::xml_document strings;
        const std::string sst = Unzip(file, "xl/sharedStrings.xml");
        if (!sst.empty() && strings.load_string(sst.c_str())) {
            for (auto si : strings.child("sst").children("si"))
                shared.push_back(si.child("t").text().get());
        }
        const std::string xml = Unzip(file, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml.substr(0, 200);
        for (auto row : doc.child("worksheet").child("sheetData").children("row")) {
            for (auto c : row.children("c")) cells[c.attribute("r").value()] = c;
        }
    }
    pugi::xml_node Root() const { return doc.child("worksheet"); }
    std::string Text(const std::string& ref) const {
        auto c = cells.at(ref);
        const std::string t = c.attribute("t").value();
        if (t == "inlineStr") return c.child("is").child("t").text().get();
        if (t == "s") return shared.at(c.child("v").text().as_uint());
        return c.child("v").text().get();
    }
};

}  // namespace workbooktest
