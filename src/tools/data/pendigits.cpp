#include "pendigits.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <cstring>

#include "compressedfile.h"

namespace {

class Parser {
public:
    Parser(const QByteArray& text, const std::string& path) : text_(text), path_(path) {}

    PenDigitSet run()
    {
        const char* p = text_.constData();
        const char* end = p + text_.size();
        while (p < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!lineEnd)
                lineEnd = end;
            ++line_;
            handleLine(p, lineEnd);
            p = lineEnd + 1;
        }
        if (penDown_)
            fail(strokeLine_, ".PEN_DOWN is not closed by .PEN_UP");
        finishDigit();
        if (digits_.empty())
            throw DataError("\"" + path_ + "\" holds no digit (no .SEGMENT DIGIT line)");
        return std::move(digits_);
    }

private:
    [[noreturn]] void fail(long line, const std::string& why) const
    {
        throw DataError("\"" + path_ + "\", line " + std::to_string(line) + ": " + why);
    }

    static std::vector<std::string> fields(const char* p, const char* end)
    {
        std::vector<std::string> result;
        while (p < end) {
            while (p < end && std::isspace(static_cast<unsigned char>(*p)))
                ++p;
            const char* start = p;
            while (p < end && !std::isspace(static_cast<unsigned char>(*p)))
                ++p;
            if (p > start)
                result.emplace_back(start, p);
        }
        return result;
    }

    // A whole number of at most seven digits, optionally signed.
    static bool parseNumber(const std::string& field, int& value)
    {
        std::size_t i = field.size() > 1 && (field[0] == '-' || field[0] == '+') ? 1 : 0;
        if (i == field.size() || field.size() - i > 7)
            return false;
        long v = 0;
        for (std::size_t k = i; k < field.size(); ++k) {
            if (field[k] < '0' || field[k] > '9')
                return false;
            v = v * 10 + (field[k] - '0');
        }
        value = int(field[0] == '-' ? -v : v);
        return true;
    }

    void handleLine(const char* p, const char* end)
    {
        const std::vector<std::string> f = fields(p, end);
        if (f.empty())
            return;
        if (f[0][0] != '.') {
            point(f);
            return;
        }
        const std::string& keyword = f[0];
        if (penDown_ && keyword != ".PEN_UP")
            fail(strokeLine_, ".PEN_DOWN is not closed by .PEN_UP before line " + std::to_string(line_));
        if (keyword == ".SEGMENT")
            segment(f);
        else if (keyword == ".COMMENT")
            comment(f);
        else if (keyword == ".PEN_DOWN")
            penDown();
        else if (keyword == ".PEN_UP")
            penUp();
        // Other keywords (.DT, .LEXICON, .INCLUDE ...) say nothing the drawings need.
    }

    void segment(const std::vector<std::string>& f)
    {
        finishDigit();
        const std::string& label = f.back();
        if (f.size() < 3 || f[1] != "DIGIT")
            fail(line_, "a .SEGMENT line must read .SEGMENT DIGIT <number> ? \"<digit>\"");
        if (label.size() != 3 || label[0] != '"' || label[2] != '"' || label[1] < '0' || label[1] > '9')
            fail(line_, "the label " + label + " is not a digit \"0\" to \"9\"");
        current_ = PenDigit{};
        current_.label = label[1] - '0';
        inDigit_ = true;
        digitLine_ = line_;
    }

    void comment(const std::vector<std::string>& f)
    {
        // Comments before the first digit belong to the file, not to a digit.
        if (!inDigit_ || current_.writer != 0)
            return;
        int writer = 0;
        if (f.size() < 3 || !parseNumber(f[2], writer) || writer < 1)
            fail(line_, "the .COMMENT line of a digit must give its writer as its second number (.COMMENT <label> "
                        "<writer> ...)");
        current_.writer = writer;
    }

    void penDown()
    {
        if (!inDigit_)
            fail(line_, ".PEN_DOWN before any .SEGMENT DIGIT line");
        penDown_ = true;
        strokeLine_ = line_;
        current_.strokes.emplace_back();
    }

    void penUp()
    {
        if (!penDown_)
            fail(line_, ".PEN_UP without .PEN_DOWN");
        if (current_.strokes.back().empty())
            fail(strokeLine_, "a stroke without points");
        penDown_ = false;
    }

    void point(const std::vector<std::string>& f)
    {
        if (!penDown_)
            fail(line_, "\"" + f[0] + "\" is neither a keyword nor a point inside .PEN_DOWN ... .PEN_UP");
        PenPoint point;
        if (f.size() != 2 || !parseNumber(f[0], point.x) || !parseNumber(f[1], point.y))
            fail(line_, "a point is two whole numbers \"x y\"");
        if (point.x < 0 || point.y < 0 || point.x > PenCoordinateLimit || point.y > PenCoordinateLimit)
            fail(line_, "the point " + f[0] + " " + f[1] + " lies outside 0 ... " + std::to_string(PenCoordinateLimit));
        current_.strokes.back().push_back(point);
    }

    void finishDigit()
    {
        if (!inDigit_)
            return;
        if (current_.strokes.empty())
            fail(digitLine_, "the digit has no stroke");
        if (current_.writer == 0)
            fail(digitLine_, "the digit has no .COMMENT line naming its writer");
        digits_.push_back(std::move(current_));
        inDigit_ = false;
    }

    const QByteArray& text_;
    const std::string& path_;
    PenDigitSet digits_;
    PenDigit current_;
    bool inDigit_ = false;
    bool penDown_ = false;
    long line_ = 0;
    long digitLine_ = 0;
    long strokeLine_ = 0;
};

} // namespace

PenDigitSet parsePenDigits(const QByteArray& text, const std::string& path)
{
    return Parser(text, path).run();
}

PenDigitSet readPenDigits(const std::string& source)
{
    const QFileInfo info(QString::fromStdString(source));
    if (!info.exists())
        throw DataError("\"" + source + "\" does not exist");
    if (!info.isDir())
        return parsePenDigits(readMaybeCompressed(source), source);
    const QFileInfoList files = QDir(info.filePath()).entryInfoList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw DataError("\"" + source + "\" holds no file of pen digits");
    PenDigitSet set;
    for (const QFileInfo& file : files) {
        const std::string path = file.filePath().toStdString();
        PenDigitSet part = parsePenDigits(readMaybeCompressed(path), path);
        set.insert(set.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return set;
}

bool isHeldOutWriter(int writer)
{
    return writer % 5 == 0;
}

PenDigitSet selectWriters(const PenDigitSet& set, SetPart part)
{
    if (part == SetPart::All)
        return set;
    PenDigitSet result;
    for (const PenDigit& digit : set)
        if (isHeldOutWriter(digit.writer) == (part == SetPart::HeldOut))
            result.push_back(digit);
    return result;
}
