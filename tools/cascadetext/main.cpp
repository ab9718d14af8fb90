// Turns a Haar cascade of OpenCV's current format ("opencv-cascade-classifier") into the old
// "opencv-haar-classifier" text and writes it as a C++ table of lines.
//
//   brisko-cascadetext <cascade.xml> <element name> <table name> [--tab-wrap] <out.cpp>
//
// The old text starts with its root element (no declaration, no comment); stage and tree order
// are kept; each tree's nodes are written in the order of the file, leaves take the side that
// names them. With --tab-wrap every line is wrapped in one tab on each side.
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::istringstream in(text != nullptr ? text : "");
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::string Trim(const char* text)
{
    std::string s = text != nullptr ? text : "";
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

struct Writer {
    std::vector<std::string> lines;
    void Line(int depth, const std::string& text) { lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + text); }
};

int Fail(const std::string& message)
{
    std::cerr << "brisko-cascadetext: " << message << "\n";
    return 1;
}

// C++ string literal of one line.
std::string Literal(const std::string& line)
{
    std::string out = "\"";
    for (char c : line) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool tabWrap = false;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--tab-wrap") {
            tabWrap = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    if (args.size() != 4) {
        return Fail("usage: brisko-cascadetext <cascade.xml> <element name> <table name> [--tab-wrap] <out.cpp>");
    }
    const std::string& inputPath = args[0];
    const std::string& elementName = args[1];
    const std::string& tableName = args[2];
    const std::string& outputPath = args[3];

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(inputPath.c_str());
    if (!parsed) {
        return Fail(inputPath + ": " + parsed.description());
    }
    const pugi::xml_node cascade = doc.child("opencv_storage").child("cascade");
    if (!cascade || std::string(cascade.child_value("featureType")) != "HAAR") {
        return Fail(inputPath + ": no Haar cascade of the current format");
    }
    const int width = std::atoi(cascade.child_value("width"));
    const int height = std::atoi(cascade.child_value("height"));

    // Features by index: rectangles and the tilted flag.
    std::vector<pugi::xml_node> features;
    for (pugi::xml_node f : cascade.child("features").children("_")) {
        features.push_back(f);
    }

    Writer w;
    w.Line(0, "<opencv_storage>");
    w.Line(0, "<" + elementName + " type_id=\"opencv-haar-classifier\">");
    w.Line(1, "<size>" + std::to_string(width) + " " + std::to_string(height) + "</size>");
    w.Line(1, "<stages>");
    int stageIndex = 0;
    for (pugi::xml_node stage : cascade.child("stages").children("_")) {
        w.Line(2, "<_>");
        w.Line(3, "<!-- stage " + std::to_string(stageIndex) + " -->");
        w.Line(3, "<trees>");
        for (pugi::xml_node weak : stage.child("weakClassifiers").children("_")) {
            const std::vector<std::string> nodes = Words(weak.child_value("internalNodes"));
            const std::vector<std::string> leaves = Words(weak.child_value("leafValues"));
            if (nodes.size() % 4 != 0 || nodes.empty()) {
                return Fail(inputPath + ": stage " + std::to_string(stageIndex) + " has a malformed tree");
            }
            w.Line(3, "<_>");
            for (size_t n = 0; n < nodes.size() / 4; ++n) {
                const int left = std::atoi(nodes[4 * n].c_str());
                const int right = std::atoi(nodes[4 * n + 1].c_str());
                const size_t featureIndex = static_cast<size_t>(std::atoi(nodes[4 * n + 2].c_str()));
                if (featureIndex >= features.size()) {
                    return Fail(inputPath + ": feature index out of range");
                }
                const pugi::xml_node feature = features[featureIndex];
                w.Line(4, "<_>");
                w.Line(5, "<feature>");
                w.Line(6, "<rects>");
                for (pugi::xml_node rect : feature.child("rects").children("_")) {
                    w.Line(7, "<_>" + Trim(rect.child_value()) + "</_>");
                }
                w.Line(6, "</rects>");
                const char* tilted = feature.child_value("tilted");
                w.Line(6, "<tilted>" + std::string(*tilted != '\0' ? Trim(tilted) : "0") + "</tilted>");
                w.Line(5, "</feature>");
                w.Line(5, "<threshold>" + nodes[4 * n + 3] + "</threshold>");
                for (int side = 0; side < 2; ++side) {
                    const int ref = side == 0 ? left : right;
                    const std::string tag = side == 0 ? "left" : "right";
                    if (ref > 0) {
                        w.Line(5, "<" + tag + "_node>" + std::to_string(ref) + "</" + tag + "_node>");
                    } else {
                        const size_t leaf = static_cast<size_t>(-ref);
                        if (leaf >= leaves.size()) {
                            return Fail(inputPath + ": leaf index out of range");
                        }
                        w.Line(5, "<" + tag + "_val>" + leaves[leaf] + "</" + tag + "_val>");
                    }
                }
                w.Line(4, "</_>");
            }
            w.Line(3, "</_>");
        }
        w.Line(3, "</trees>");
        w.Line(3, "<stage_threshold>" + Trim(stage.child_value("stageThreshold")) + "</stage_threshold>");
        w.Line(3, "<parent>" + std::to_string(stageIndex - 1) + "</parent>");
        w.Line(3, "<next>-1</next>");
        w.Line(2, "</_>");
        ++stageIndex;
    }
    w.Line(1, "</stages>");
    w.Line(0, "</" + elementName + ">");
    w.Line(0, "</opencv_storage>");

    std::ofstream out(outputPath, std::ios::trunc);
    out << "// Generated by brisko-cascadetext from " << inputPath.substr(inputPath.find_last_of('/') + 1)
        << "; do not edit.\n#include <cstddef>\n\n";
    out << "extern const char* const " << tableName << "[];\nextern const size_t " << tableName << "Count;\n\n";
    out << "const char* const " << tableName << "[] = {\n";
    for (const std::string& line : w.lines) {
        out << "    " << Literal(tabWrap ? "\t" + line + "\t" : line) << ",\n";
    }
    out << "};\nconst size_t " << tableName << "Count = " << w.lines.size() << ";\n";
    if (!out) {
        return Fail(outputPath + ": cannot write");
    }
    return 0;
}
