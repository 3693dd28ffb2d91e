// The two stages of reading vCards on their own: the line reader on the quirks of real files, the
// mappers on the choice of fields, and the card reader on broken files.

#include "formats/FormatError.h"
#include "formats/vcard/VCardLineReader.h"
#include "formats/vcard/VCardReader.h"

#include <QBuffer>
#include <QDate>
#include <QStringEncoder>
#include <QTest>

namespace {

// Checks vCard import at three levels: `VCardLineReader::next` turning raw bytes into `VCardLine`
// values, `VCardLine` splitting a value into unescaped pieces, and `VCardReader` turning whole
// files into `ContactRecord` lists. `VCardReader` can read a byte array or a device it owns, and
// reports through `readAll`, `readGood`, `next` and `progressDone`. Most slots come in pairs: a
// `_data` slot adds named rows and the slot of the same name runs once per row. The helpers here
// convert LF fixtures to CRLF, describe a first logical line as one string, and insist on exactly
// one card. Unmapped values are expected in Notes and in `ImportWarnings`; broken input is
// expected as `FormatError` or `ReadCancelled` exceptions.
QByteArray crlf(const char* text)
{
    // Lets fixtures be written with plain \n while still being read as CRLF files; "FN:a\n"
    // becomes "FN:a\r\n", but text that already held \r\n would turn into \r\r\n.
    return QByteArray(text).replace("\n", "\r\n");
}

// "name|group|TYPE values joined by ,|value" of the first logical line.
QString describeFirst(const QByteArray& data)
{
    // Only the first logical line is read, so later lines in a row's data never affect the result.
    VCardLineReader reader(data);
    VCardLine line;
    if (!reader.next(line))
        return QStringLiteral("<none>");
    // The four fields stay in place when empty, so "FN:Ann Lee" gives "FN|||Ann Lee" and
    // "item1.TEL;type=pref:555" gives "TEL|item1|pref|555".
    return QStringList{line.name, line.group, line.parameter(QStringLiteral("TYPE")).join(u','), line.value}.join(u'|');
}

// Throws rather than using QCOMPARE, because QTest's comparison macros return from the enclosing
// function and cannot be used in one that returns a record. With no warnings list passed, a local
// one takes them.
ContactRecord onlyCard(const QByteArray& data, ImportWarnings* warnings = nullptr)
{
    ImportWarnings own;
    VCardReader reader(data);
    const QList<ContactRecord> records = reader.readAll(warnings ? *warnings : own);
    if (records.size() != 1)
        throw std::runtime_error("expected one card");
    return records.first();
}

}  // namespace

class TestVCardReader : public QObject {
    Q_OBJECT

private slots:
    void lineReader_data();
    void lineReader();
    void lineNumbersAfterFolds();
    void components_data();
    void components();
    void mapping_data();
    void mapping();
    void birthdays_data();
    void birthdays();
    void brokenFiles_data();
    void brokenFiles();
    void goodCardsOfABrokenFile();
    void lineEnds_data();
    void lineEnds();
    void encodings_data();
    void encodings();
    void hostileValues_data();
    void hostileValues();
    void valuesWithoutAFieldGoToNotes_data();
    void valuesWithoutAFieldGoToNotes();
    void readFromADevice();
    void cancelInsideALongCard();
};

// Each row states how a quirk of real files must come out. Property names are upper-cased, TYPE
// values keep their case, and backslash escapes stay in the value for the mapper. A fold drops
// exactly one leading blank or tab, and a quoted-printable soft break joins the next physical line
// even without one.
void TestVCardReader::lineReader_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("FN:Ann Lee\r\n") << "FN|||Ann Lee";
    QTest::newRow("lower-case name") << QByteArray("fn:Ann Lee\n") << "FN|||Ann Lee";
    QTest::newRow("byte-order mark") << QByteArray(
                                            "\xEF\xBB\xBF"
                                            "FN:Ann\r\n")
                                     << "FN|||Ann";
    QTest::newRow("folded with blank, CRLF")
        << QByteArray("NOTE:first part\r\n  second part\r\n") << "NOTE|||first part second part";
    QTest::newRow("folded with tab, LF") << QByteArray("NOTE:abc\n\tdef\n") << "NOTE|||abcdef";
    // The fold splits a two-byte UTF-8 character, so folds must be joined as bytes before the text
    // is decoded.
    QTest::newRow("folded inside a UTF-8 character")
        << QByteArray("NOTE:caf\xC3\r\n \xA9\r\n") << QStringLiteral("NOTE|||caf\u00e9");
    QTest::newRow("2.1 bare types") << QByteArray("TEL;WORK;VOICE:555 0100\r\n") << "TEL||WORK,VOICE|555 0100";
    QTest::newRow("3.0 type list") << QByteArray("TEL;TYPE=work,voice:555\r\n") << "TEL||work,voice|555";
    QTest::newRow("repeated type") << QByteArray("TEL;type=WORK;type=FAX:555\r\n") << "TEL||WORK,FAX|555";
    QTest::newRow("quoted type") << QByteArray("TEL;TYPE=\"cell\":555\r\n") << "TEL||cell|555";
    QTest::newRow("quoted list with colon") << QByteArray("TEL;TYPE=\"cell,x:y\":555\r\n") << "TEL||cell,x:y|555";
    QTest::newRow("group") << QByteArray("item1.TEL;type=pref:555\r\n") << "TEL|item1|pref|555";
    // The soft break before " end" keeps that line's blank, because it is a quoted-printable
    // continuation and not a fold; =0D=0A decodes to a real CR LF.
    QTest::newRow("quoted-printable soft breaks")
        << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:Line one=0D=0A=\r\nLine two=\r\n end\r\n")
        << "NOTE|||Line one\r\nLine two end";
    QTest::newRow("quoted-printable with charset")
        << QByteArray("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=B6rg\r\n")
        << QStringLiteral("N|||M\u00fcller;J\u00f6rg");
    // A bare QUOTED-PRINTABLE parameter with no "ENCODING=" still switches on decoding, and the
    // named charset then applies to the decoded bytes.
    QTest::newRow("bare quoted-printable, Latin-1 charset")
        << QByteArray("FN;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Fran=E7ois\r\n") << QStringLiteral("FN|||Fran\u00e7ois");
    // Bytes that are not valid UTF-8 and come with no CHARSET are expected to be read as
    // Windows-1252.
    QTest::newRow("Windows-1252 without charset")
        << QByteArray("FN:Zo\xEB \x80\r\n") << QStringLiteral("FN|||Zo\u00eb \u20ac");
    QTest::newRow("blank lines before") << QByteArray("\r\n\r\nFN:X\r\n") << "FN|||X";
    QTest::newRow("colon in value") << QByteArray("URL:http://example.org/a:b\r\n") << "URL|||http://example.org/a:b";
    QTest::newRow("escapes kept for the mapper") << QByteArray("ORG:A\\, B\\;C\r\n") << "ORG|||A\\, B\\;C";
    // Escapes stay untouched even where an escaped backslash stands right before a separator;
    // splitting is left to `splitValue`.
    QTest::newRow("escaped backslash before a separator") << QByteArray("N:a\\\\;b\r\n") << "N|||a\\\\;b";
}

void TestVCardReader::lineReader()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(describeFirst(data), expected);
}

void TestVCardReader::lineNumbersAfterFolds()
{
    VCardLineReader reader(crlf("BEGIN:VCARD\nNOTE:a\n b\n c\nFN:x\nNOTE;QUOTED-PRINTABLE:a=\nb\nEND:VCARD\n"));
    QList<int> lines;
    QStringList values;
    VCardLine line;
    while (reader.next(line)) {
        lines.append(line.line);
        values.append(line.value);
    }
    QCOMPARE(lines, (QList<int>{1, 2, 5, 6, 8}));
    QCOMPARE(values, (QStringList{"VCARD", "abc", "x", "ab", "VCARD"}));
}

// Rows for `splitValue`: only an unescaped separator splits, and escapes are resolved after
// splitting. \\n becomes a newline and \\, a comma.
void TestVCardReader::components_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("plain") << "a;b;c" << QStringList{"a", "b", "c"};
    QTest::newRow("escaped separator") << "a\\;b;c" << QStringList{"a;b", "c"};
    // In C++ this value is a\\;b: the backslash pair is one escaped backslash, so the semicolon
    // after it is a real separator.
    QTest::newRow("escaped backslash before a separator") << "a\\\\;b" << QStringList{"a\\", "b"};
    // Empty pieces are kept, including the one after the trailing separator, giving four pieces.
    QTest::newRow("empty pieces") << ";;x;" << QStringList{"", "", "x", ""};
    QTest::newRow("line break and comma") << "1 Main St\\nFloor 2\\, rear" << QStringList{"1 Main St\nFloor 2, rear"};
}

void TestVCardReader::components()
{
    QFETCH(QString, value);
    QFETCH(QStringList, pieces);
    VCardLine line;
    line.value = value;
    // `component(i)` must agree with `splitValue`, piece by piece.
    QCOMPARE(line.splitValue(u';'), pieces);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        QCOMPARE(line.component(i, u';'), pieces[i]);
    // One past the last piece yields an empty string rather than failing.
    QCOMPARE(line.component(pieces.size(), u';'), QString());
}

// Each row is a whole card. Values with no column of their own are appended to Notes under "Also
// in the imported card:", after any NOTE and a blank line, in file order. The first category
// becomes ContactType and later ones go to Notes.
void TestVCardReader::mapping_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("expected");  // "Column=value", in any order; ContactType for the type

    // The first WORK ADR is all empty and is skipped, so the second WORK address wins over HOME.
    // Address is street, newline, then the extended part. "x42" splits off as WorkExtension=42.
    // ORG's second piece goes to Notes as Department, PHOTO is dropped, and X-CUSTOM is kept in
    // Notes.
    QTest::newRow("3.0 as a mail program writes it")
        << crlf(
               "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;Dr.;\nFN:Dr. Ann Lee\nORG:Acme Ltd;Sales\nTITLE:Buyer\n"
               "EMAIL;TYPE=INTERNET,WORK:ann@acme.test\nEMAIL;TYPE=HOME:ann@home.test\n"
               "TEL;TYPE=WORK,VOICE:+1 555 0100 x42\nTEL;TYPE=HOME:555 0101\nTEL;TYPE=CELL:555 0102\n"
               "TEL;TYPE=WORK,FAX:555 0103\nADR;TYPE=WORK:;;;;;;\nADR;TYPE=HOME:;;1 Home Rd;Hometon;HS;11111;Homeland\n"
               "ADR;TYPE=WORK:;Suite 4;2 Work St;Worktown;WS;22222;Workland\nNOTE:Met at the fair\\, twice\\nCall "
               "back\nCATEGORIES:Customers,Friends\nPHOTO;ENCODING=b;TYPE=JPEG:AAAA\nURL:http://acme.test\n"
               "X-CUSTOM:ignored\nEND:VCARD\n")
        << QStringList{"LastName=Lee",
                       "FirstName=Ann",
                       "CompanyName=Acme Ltd",
                       "Title=Buyer",
                       "EmailName=ann@acme.test",
                       "WorkPhone=+1 555 0100",
                       "WorkExtension=42",
                       "HomePhone=555 0101",
                       "MobilePhone=555 0102",
                       "FaxNumber=555 0103",
                       "Address=2 Work St\nSuite 4",
                       "City=Worktown",
                       "StateOrProvince=WS",
                       "PostalCode=22222",
                       "Country=Workland",
                       "Notes=Met at the fair, twice\nCall back\n\nAlso in the imported card:\nName prefix: Dr.\n"
                       "Department: Sales\nE-mail: ann@home.test\nHome address: 1 Home Rd, Hometon, HS, 11111, "
                       "Homeland\nCategory: Friends\nWeb page: http://acme.test\nX-CUSTOM: ignored",
                       "ContactType=Customers"};
    // Quoted-printable values are decoded with their charset. "ext. 7" gives extension 7, and the
    // address keeps the CR LF decoded from =0D=0A.
    QTest::newRow("2.1 as an old phone writes it")
        << crlf(
               "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=85berg;=C3=85sa\n"
               "TEL;CELL;PREF:+46701234567\nTEL;WORK;VOICE:08-123 45 ext. 7\nTEL;HOME:08-765 43\n"
               "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Storgatan 1=0D=0A=\nLgh 1102;Stockholm;;111 22;Sverige\n"
               "END:VCARD\n")
        << QStringList{QStringLiteral("LastName=\u00c5berg"),
                       QStringLiteral("FirstName=\u00c5sa"),
                       "MobilePhone=+46701234567",
                       "WorkPhone=08-123 45",
                       "WorkExtension=7",
                       "HomePhone=08-765 43",
                       "Address=Storgatan 1\r\nLgh 1102",
                       "City=Stockholm",
                       "PostalCode=111 22",
                       "Country=Sverige"};
    // With no N, FN splits into first and last name. The tel: prefix is removed and ";ext=12"
    // becomes WorkExtension, while the grouped label line adds nothing to Notes.
    QTest::newRow("4.0 with tel URIs and grouped labels")
        << crlf(
               "BEGIN:VCARD\nVERSION:4.0\nFN:Jan Kowalski\nitem1.TEL;VALUE=uri;TYPE=\"work,voice\":tel:+48-22-555-01"
               "00;ext=12\nitem1.X-ABLabel:office\nTEL;TYPE=\"fax\":tel:+48-22-555-0199\nEMAIL;PREF=1:jan@x.test\n"
               "ADR:;;ul. Długa 5;Warszawa;;00-001;Polska\nEND:VCARD\n")
        << QStringList{"FirstName=Jan",
                       "LastName=Kowalski",
                       "WorkPhone=+48-22-555-0100",
                       "WorkExtension=12",
                       "FaxNumber=+48-22-555-0199",
                       "EmailName=jan@x.test",
                       QStringLiteral("Address=ul. D\u0142uga 5"),
                       "City=Warszawa",
                       "PostalCode=00-001",
                       "Country=Polska"};
    // The base64 picture goes on over unindented lines up to the blank line, and those lines are
    // not treated as broken. The TEL after it is still mapped.
    QTest::newRow("2.1 picture continued without folding")
        << crlf(
               "BEGIN:VCARD\nVERSION:2.1\nN:Doe;Jo\nPHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\nAAAQABAAD/"
               "2wBD\n"
               "AAgGBgcGBQgHBwcJ==\n\nTEL;WORK:555\nEND:VCARD\n")
        << QStringList{"LastName=Doe", "FirstName=Jo", "WorkPhone=555"};
    // Types may repeat as separate parameters. The untyped item2.TEL takes WorkPhone because no
    // typed work number exists, and the escaped \n in the street becomes a newline. In this row
    // the PRODID, label and folded PHOTO lines add nothing to Notes.
    QTest::newRow("3.0 from a phone's cloud, grouped and typed twice")
        << crlf(
               "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\nN:Nakamura;Yui;;;\n"
               "FN:Yui Nakamura\nORG:Kaisha;\nitem1.EMAIL;type=INTERNET;type=pref:yui@kaisha.test\n"
               "TEL;type=CELL;type=VOICE;type=pref:+81 90 1234 5678\nitem2.TEL:03-1234-5678\n"
               "item2.X-ABLabel:_$!<Other>!$_\nitem3.ADR;type=WORK;type=pref:;;1-1 Marunouchi\\nTower B;Chiyoda;"
               "Tokyo;100-0005;Japan\nitem3.X-ABADR:jp\nBDAY;value=date:1990-07-07\nPHOTO;ENCODING=b;TYPE=JPEG:/9j"
               "/4AAQSkZJRgABAQAAAQABAAD\n /2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHR\nEND:VCARD\n")
        << QStringList{"LastName=Nakamura",
                       "FirstName=Yui",
                       "CompanyName=Kaisha",
                       "EmailName=yui@kaisha.test",
                       "MobilePhone=+81 90 1234 5678",
                       "WorkPhone=03-1234-5678",
                       "Address=1-1 Marunouchi\nTower B",
                       "City=Chiyoda",
                       "StateOrProvince=Tokyo",
                       "PostalCode=100-0005",
                       "Country=Japan",
                       "Birthdate=1990-07-07"};
    // "19700101" is read as a date, and "x 89" gives extension 89. The home address goes to Notes
    // with its empty country left out of the comma list, while LABEL, REV and the default-address
    // property add nothing.
    QTest::newRow("2.1 from a mail program, labels and revisions")
        << crlf(
               "BEGIN:VCARD\nVERSION:2.1\nN;LANGUAGE=en-us:Fischer;Karl\nFN:Karl Fischer\nORG:Fischer GmbH;Einkauf\n"
               "TITLE:Leiter\nTEL;WORK;VOICE:+49 30 1234567 x 89\nTEL;WORK;FAX:+49 30 1234568\n"
               "ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;Hauptstra=C3=9Fe 1;Berlin;;10115;Deutschland\n"
               "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:Hauptstra=C3=9Fe 1=0D=0A=\nBerlin 10115\n"
               "ADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;Gartenweg 2;Potsdam;;14467;\n"
               "EMAIL;PREF;INTERNET:karl@fischer.test\nX-MS-OL-DEFAULT-POSTAL-ADDRESS:2\nBDAY:19700101\n"
               "REV:20240102T030405Z\nEND:VCARD\n")
        << QStringList{"LastName=Fischer",
                       "FirstName=Karl",
                       "CompanyName=Fischer GmbH",
                       "Title=Leiter",
                       "WorkPhone=+49 30 1234567",
                       "WorkExtension=89",
                       "FaxNumber=+49 30 1234568",
                       QStringLiteral("Address=Hauptstra\u00dfe 1"),
                       "City=Berlin",
                       "PostalCode=10115",
                       "Country=Deutschland",
                       "EmailName=karl@fischer.test",
                       "Birthdate=1970-01-01",
                       "Notes=Also in the imported card:\nDepartment: Einkauf\nHome address: Gartenweg 2, Potsdam, "
                       "14467"};
    // An FN with an escaped comma is read family name first: "Smith, John" gives LastName Smith,
    // FirstName John.
    QTest::newRow("FN only, family name first") << crlf("BEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, John\nEND:VCARD\n")
                                                << QStringList{"LastName=Smith", "FirstName=John"};
    // N is empty and FN equals ORG, so the company name is also used as LastName.
    QTest::newRow("company card listed by its name")
        << crlf("BEGIN:VCARD\nVERSION:3.0\nN:;;;;\nFN:Acme Ltd\nORG:Acme Ltd\nTEL:555 9\nEND:VCARD\n")
        << QStringList{"CompanyName=Acme Ltd", "LastName=Acme Ltd", "WorkPhone=555 9"};
    // A soft break right before END:VCARD must not swallow the END line.
    QTest::newRow("soft line break at the end of a card")
        << crlf("BEGIN:VCARD\nVERSION:2.1\nN:Ende;Eva\nNOTE;ENCODING=QUOTED-PRINTABLE:last words=\nEND:VCARD\n")
        << QStringList{"LastName=Ende", "FirstName=Eva", "Notes=last words"};
    // VOICE and PREF count as untyped here. The first three numbers fill work, home and mobile in
    // that order; the fourth and the pager go to Notes.
    QTest::newRow("untyped phones fill work, then home, then mobile")
        << crlf("BEGIN:VCARD\nN:A;B\nTEL:1\nTEL;VOICE:2\nTEL;PREF:3\nTEL:4\nTEL;PAGER:5\nEND:VCARD\n")
        << QStringList{"LastName=A",  "FirstName=B",   "WorkPhone=1",
                       "HomePhone=2", "MobilePhone=3", "Notes=Also in the imported card:\nPhone: 4\nPager: 5"};
    // Lower-case names and parameters work. The empty work address gives way to the postal one,
    // and escaped commas keep ",odd, name" as a single category.
    QTest::newRow("upper and lower case, any address")
        << crlf(
               "begin:vcard\nversion:3.0\nn:doe;jane\nadr;type=work:;;;;;;\nadr;type=postal:PO "
               "9;;;Town;;;\ncategories:\\,odd\\, name,b\n"
               "end:vcard\n")
        << QStringList{"LastName=doe", "FirstName=jane",         "Address=PO 9",
                       "City=Town",    "ContactType=,odd, name", "Notes=Also in the imported card:\nCategory: b"};
    // With this PRODID, "555 x9" stays whole instead of being split into an extension, and the two
    // X- properties fill the Dear and Region columns.
    QTest::newRow("Telvarin's own card keeps phones as written")
        << crlf(
               "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Quillmere//Telvarin//EN\nN:X;Y;;;\nTEL;TYPE=WORK,VOICE:555 x9\n"
               "X-TELVARIN-DEAR:Dear Y\nX-TELVARIN-REGION:North\nEND:VCARD\n")
        << QStringList{"LastName=X", "FirstName=Y", "WorkPhone=555 x9", "Dear=Dear Y", "Region=North"};
}

// Both lists are flattened to "key=value" and sorted, so the order of values in the record does
// not matter. ContactType is added only when set.
void TestVCardReader::mapping()
{
    QFETCH(QByteArray, card);
    QFETCH(QStringList, expected);
    const ContactRecord record = onlyCard(card);
    QStringList actual;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        actual.append(it.key() + u'=' + it.value().toString());
    if (!record.contactType.isEmpty())
        actual.append(QStringLiteral("ContactType=") + record.contactType);
    actual.sort();
    expected.sort();
    QCOMPARE(actual.join(u'|'), expected.join(u'|'));
    QCOMPARE(record.line, 1);
}

// A usable date fills Birthdate with no warning. A missing year, an omit-year parameter, free text
// or an impossible date leave Birthdate empty and give one warning.
void TestVCardReader::birthdays_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("warned");

    QTest::newRow("ISO") << QByteArray("BDAY:1980-03-14") << QDate(1980, 3, 14) << false;
    QTest::newRow("basic") << QByteArray("BDAY:19800314") << QDate(1980, 3, 14) << false;
    QTest::newRow("with time") << QByteArray("BDAY:1980-03-14T00:00:00Z") << QDate(1980, 3, 14) << false;
    QTest::newRow("basic with time") << QByteArray("BDAY;VALUE=date-time:19800314T120000") << QDate(1980, 3, 14)
                                     << false;
    QTest::newRow("no year, 4.0") << QByteArray("BDAY:--0314") << QDate() << true;
    QTest::newRow("no year, extended") << QByteArray("BDAY:--03-14") << QDate() << true;
    QTest::newRow("year left out by parameter")
        << QByteArray("BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-14") << QDate() << true;
    QTest::newRow("text") << QByteArray("BDAY;VALUE=text:circa 1800") << QDate() << true;
    QTest::newRow("impossible day") << QByteArray("BDAY:1980-02-30") << QDate() << true;
}

void TestVCardReader::birthdays()
{
    QFETCH(QByteArray, property);
    QFETCH(QDate, expected);
    QFETCH(bool, warned);
    ImportWarnings warnings;
    const ContactRecord record =
        onlyCard("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\n" + property + "\r\nEND:VCARD\r\n", &warnings);
    QCOMPARE(record.values.value(QStringLiteral("Birthdate")).toDate(), expected);
    QCOMPARE(warnings.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(warnings.first().line, 4);
}

void TestVCardReader::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");

    // The explicit length of 17 keeps the embedded NUL bytes; a C string would stop at the first
    // one.
    QTest::newRow("a picture named .vcf") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 17) << 1 << "binary";
    QTest::newRow("a file of zeros") << QByteArray(300000, '\0') << 1 << "binary";
    QTest::newRow("binary after a good start")
        << QByteArray("BEGIN:VCARD\r\nFN:x\r\nNOTE:\0\0\r\nEND:VCARD\r\n", 37) << 3 << "binary";
    QTest::newRow("cut short") << crlf("BEGIN:VCARD\nFN:a\nEND:VCARD\nBEGIN:VCARD\nFN:b\nTEL:5") << 4 << "no END:VCARD";
    QTest::newRow("next card before the end")
        << crlf("BEGIN:VCARD\nFN:a\nBEGIN:VCARD\nFN:b\nEND:VCARD\n") << 1 << "no END:VCARD";
    QTest::newRow("text outside a card") << crlf("Hello there\n") << 1 << "no colon";
    QTest::newRow("a web page named .vcf") << crlf("<!DOCTYPE html>\n<html>\n") << 1 << "no colon";
    QTest::newRow("property outside a card") << crlf("FN:a\nBEGIN:VCARD\nEND:VCARD\n") << 1 << "outside a card";
    QTest::newRow("line without colon") << crlf("BEGIN:VCARD\nFN:a\njust words\nEND:VCARD\n") << 3 << "no colon";
    QTest::newRow("empty") << QByteArray("\r\n\r\n") << 0 << "no vCard";
}

void TestVCardReader::brokenFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(int, line);
    QFETCH(QString, words);
    VCardReader reader(data);
    ImportWarnings warnings;
    try {
        reader.readAll(warnings);
        QFAIL("a broken file was read");
    } catch (const FormatError& error) {
        QCOMPARE(error.line(), line);
        QVERIFY2(error.message().contains(words), qPrintable(error.text()));
        // Whether the rest could be offered: not when the file never was a vCard.
        const bool neverAVCard = !data.contains("BEGIN:VCARD") || data.startsWith("FN:");
        QCOMPARE(error.wholeFile(), neverAVCard || line == 0);
    }
}

void TestVCardReader::goodCardsOfABrokenFile()
{
    const QByteArray data = crlf(
        "BEGIN:VCARD\nN:One;A\nEND:VCARD\nBEGIN:VCARD\nN:Two;B\nbroken line\nEND:VCARD\nBEGIN:VCARD\nN:Three;C\n"
        "BEGIN:VCARD\nN:Four;D\nEND:VCARD\nBEGIN:VCARD\nN:Five;E\n");
    VCardReader reader(data);
    ImportWarnings warnings;
    QList<FormatError> errors;
    const QList<ContactRecord> records = reader.readGood(warnings, errors);
    QStringList names;
    for (const ContactRecord& record : records)
        names.append(record.text(QStringLiteral("LastName")));
    QCOMPARE(names, (QStringList{"One", "Four"}));
    QList<int> lines;
    for (const FormatError& error : errors)
        lines.append(error.line());
    QCOMPARE(lines, (QList<int>{6, 8, 13}));
}

// Phones write CR CR LF; files get joined with every kind of line end. Lines are the file's lines.
void TestVCardReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("CR CR LF with a fold")
        << QByteArray(
               "BEGIN:VCARD\r\r\nN:Lee;Ann\r\r\nNOTE:first\r\r\n  second\r\r\n"
               "TEL:1\r\r\nEND:VCARD\r\r\n")
        << QList<int>{1, 2, 3, 5, 6} << QStringList{"VCARD", "Lee;Ann", "first second", "1", "VCARD"};
    QTest::newRow("every line end in one file")
        << QByteArray("BEGIN:VCARD\nN:A;B\rNOTE:x\r\n y\r\r\nTEL:2\r\rEND:VCARD\n") << QList<int>{1, 2, 3, 5, 7}
        << QStringList{"VCARD", "A;B", "xy", "2", "VCARD"};
    QTest::newRow("quoted-printable over CR CR LF")
        << QByteArray("BEGIN:VCARD\r\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=\r\r\nb\r\r\nEND:VCARD\r\r\n")
        << QList<int>{1, 2, 4} << QStringList{"VCARD", "ab", "VCARD"};
}

void TestVCardReader::lineEnds()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, values);
    VCardLineReader reader(data);
    VCardLine line;
    QList<int> actualLines;
    QStringList actualValues;
    while (reader.next(line)) {
        actualLines.append(line.line);
        actualValues.append(line.value);
    }
    QCOMPARE(actualValues, values);
    QCOMPARE(actualLines, lines);
    // The whole card reads, with the fold intact.
    ImportWarnings warnings;
    // The same bytes must also read as exactly one card.
    QCOMPARE(VCardReader(data).readAll(warnings).size(), 1);
}

// UTF-16 must be recognised with either byte-order mark or with none, and a UTF-8 mark in the
// middle of joined files must not spoil the card after it.
void TestVCardReader::encodings_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("names");  // LastName of each card, joined by |

    const QString text = QStringLiteral(
        "BEGIN:VCARD\r\nN:M\u00fcller;J\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:\u674e;\u96f7\r\n"
        "END:VCARD\r\n");
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    const QByteArray utf16le = le.encode(text);
    const QByteArray utf16be = be.encode(text);
    const QString both = QStringLiteral("M\u00fcller|\u674e");
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFE") + utf16le << both;
    QTest::newRow("UTF-16 BE with its mark") << QByteArray("\xFE\xFF") + utf16be << both;
    QTest::newRow("UTF-16 LE without a mark") << utf16le << both;
    QTest::newRow("byte-order marks where files were joined")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() + QByteArray("\xEF\xBB\xBF") + text.toUtf8()
        << both + u'|' + both;
}

void TestVCardReader::encodings()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, names);
    ImportWarnings warnings;
    QStringList actual;
    for (const ContactRecord& record : VCardReader(data).readAll(warnings))
        actual.append(record.text(QStringLiteral("LastName")));
    QCOMPARE(actual.join(u'|'), names);
    // Encoding detection must not raise warnings on any row.
    QVERIFY(warnings.isEmpty());
}

// Values that once overflowed, took quadratic time or brought a NUL in: each is read or refused on
// its own line, and the card's other values stay.
void TestVCardReader::hostileValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("errorLine");  // 0: read without error
    QTest::addColumn<QString>("notes");

    // The year or month cannot become a date, so the birthday text goes to Notes as written and
    // Birthdate stays unset.
    QTest::newRow("enormous birthday year") << crlf("BEGIN:VCARD\nN:A;B\nBDAY:99999999999999999999-01-01\nEND:VCARD\n")
                                            << 0 << "Also in the imported card:\nBirthday: 99999999999999999999-01-01";
    QTest::newRow("enormous birthday month") << crlf("BEGIN:VCARD\nN:A;B\nBDAY:2000-4294967297-01\nEND:VCARD\n") << 0
                                             << "Also in the imported card:\nBirthday: 2000-4294967297-01";
    QTest::newRow("NUL by quoted-printable")
        << crlf("BEGIN:VCARD\nN:A;B\nNOTE;ENCODING=QUOTED-PRINTABLE:a=00b\nEND:VCARD\n") << 3 << "";
    QTest::newRow("NUL in UTF-16") << QByteArray("\xFF\xFE") + QByteArray("N\0:\0a\0\0\0\r\0\n\0", 14) << 1 << "";
    // 40,000 continuation lines make up one note whose decoded value must be the pieces joined in
    // order.
    QByteArray longValue = "BEGIN:VCARD\r\nN:A;B\r\nNOTE;ENCODING=QUOTED-PRINTABLE:";
    for (int i = 0; i < 40000; ++i)
        longValue += "abcdefghij=\r\n";
    longValue += "end\r\nEND:VCARD\r\n";
    QTest::newRow("40,000 soft line breaks") << longValue << 0 << QString("abcdefghij").repeated(40000) + "end";
}

void TestVCardReader::hostileValues()
{
    QFETCH(QByteArray, data);
    QFETCH(int, errorLine);
    QFETCH(QString, notes);
    ImportWarnings warnings;
    try {
        const QList<ContactRecord> records = VCardReader(data).readAll(warnings);
        // Reaching here when an error was expected fails the row.
        QCOMPARE(errorLine, 0);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().text(QStringLiteral("Notes")), notes);
        QVERIFY(!records.first().values.contains(QStringLiteral("Birthdate")));
    } catch (const FormatError& error) {
        QCOMPARE(error.line(), errorLine);
    }
}

// Typed numbers first, one rule (the first wins) for every property, and every value without a
// field of its own in Notes with a warning each; pictures left out with a warning.
void TestVCardReader::valuesWithoutAFieldGoToNotes_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("warnings");

    // The typed WORK and CELL numbers are placed first, so the earlier untyped 111 only gets the
    // free home slot and nothing goes to Notes.
    QTest::newRow("untyped number before typed ones")
        << crlf("BEGIN:VCARD\nN:A;B\nTEL:111\nTEL;TYPE=WORK:333\nTEL;TYPE=CELL:555\nEND:VCARD\n")
        << QStringList{"LastName=A", "FirstName=B", "WorkPhone=333", "MobilePhone=555", "HomePhone=111"} << 0;
    // Work fax 6 beats the earlier home fax 1. The second mobile, second home number and home fax
    // go to Notes, giving 3 warnings.
    QTest::newRow("second mobile and home, work fax beats home fax")
        << crlf(
               "BEGIN:VCARD\nN:A;B\nTEL;TYPE=HOME,FAX:1\nTEL;TYPE=CELL:2\nTEL;TYPE=CELL:3\nTEL;TYPE=HOME:4\n"
               "TEL;TYPE=HOME:5\nTEL;TYPE=WORK,FAX:6\nEND:VCARD\n")
        << QStringList{"LastName=A",
                       "FirstName=B",
                       "FaxNumber=6",
                       "MobilePhone=2",
                       "HomePhone=4",
                       "Notes=Also in the imported card:\nHome fax: 1\nMobile: 3\n"
                       "Home phone: 5"}
        << 3;
    // Trailing blanks in N and the leading blank of " 12345" are trimmed; the second TITLE and ORG
    // make 2 warnings.
    QTest::newRow("second title and company, trailing blanks, post code")
        << crlf(
               "BEGIN:VCARD\nN:Lee ;Ann  \nTITLE:Buyer\nTITLE:Chair\nORG:Acme\nORG:Other Co\n"
               "ADR:;;1 Road;Town;; 12345;\nEND:VCARD\n")
        << QStringList{"LastName=Lee",     "FirstName=Ann",
                       "Title=Buyer",      "CompanyName=Acme",
                       "Address=1 Road",   "City=Town",
                       "PostalCode=12345", "Notes=Also in the imported card:\nTitle: Chair\nCompany: Other Co"}
        << 2;
    // Spouse is taken from several property forms, and the first one, X-MS-SPOUSE, wins. The other
    // three spouses and the friend go to Notes in file order, so 4 warnings; RELATED child fills
    // ChildrenNames.
    QTest::newRow("spouse, however it is written")
        << crlf(
               "BEGIN:VCARD\nN:A;B\nX-MS-SPOUSE:Pat\nX-SPOUSE:Sam\nRELATED;TYPE=spouse:Kim\n"
               "item1.X-ABRELATEDNAMES:Lou\nitem1.X-ABLabel:_$!<Spouse>!$_\nitem2.X-ABRELATEDNAMES:Max\n"
               "item2.X-ABLabel:_$!<Friend>!$_\nRELATED;TYPE=child:Ada\nEND:VCARD\n")
        << QStringList{"LastName=A", "FirstName=B", "SpouseName=Pat", "ChildrenNames=Ada",
                       "Notes=Also in the imported card:\nSpouse: Sam\nSpouse: Kim\nSpouse: Lou\nFriend: Max"}
        << 4;
    QTest::newRow("organisation only, FN as its name")
        << crlf("BEGIN:VCARD\nVERSION:4.0\nKIND:org\nFN:Acme Support\nORG:Acme Ltd\nEND:VCARD\n")
        << QStringList{"LastName=Acme Support", "CompanyName=Acme Ltd"} << 0;
    // With no FN and an empty N, ORG's first piece becomes LastName and the department goes to
    // Notes, giving 1 warning.
    QTest::newRow("organisation only, no FN")
        << crlf("BEGIN:VCARD\nVERSION:4.0\nN:;;;;\nORG:Acme Ltd;Sales\nEND:VCARD\n")
        << QStringList{"LastName=Acme Ltd", "CompanyName=Acme Ltd",
                       "Notes=Also in the imported card:\nDepartment: Sales"}
        << 1;
    // For this PRODID the trailing blank in "Acme Ltd " is kept, and no LastName is filled in.
    QTest::newRow("Telvarin's own company card comes back as written")
        << crlf(
               "BEGIN:VCARD\nVERSION:3.0\nPRODID:-//Quillmere//Telvarin//EN\nN:;;;;\nFN:Acme Ltd \n"
               "ORG:Acme Ltd \nEND:VCARD\n")
        << QStringList{"CompanyName=Acme Ltd "} << 0;
    // The folded PHOTO is dropped with one warning and the year-less birthday adds the second. It
    // goes after NOTE's "hi" and the blank line.
    QTest::newRow("picture left out, birthday without a year in Notes")
        << crlf("BEGIN:VCARD\nN:A;B\nPHOTO;ENCODING=b;TYPE=JPEG:AAAA\n BBBB\nBDAY:--03-14\nNOTE:hi\nEND:VCARD\n")
        << QStringList{"LastName=A", "FirstName=B", "Notes=hi\n\nAlso in the imported card:\nBirthday: --03-14"} << 2;
}

// Unlike `mapping`, this compares only the values map; ContactType is not checked here.
void TestVCardReader::valuesWithoutAFieldGoToNotes()
{
    QFETCH(QByteArray, card);
    QFETCH(QStringList, expected);
    QFETCH(int, warnings);
    ImportWarnings actualWarnings;
    const ContactRecord record = onlyCard(card, &actualWarnings);
    QStringList actual;
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        actual.append(it.key() + u'=' + it.value().toString());
    actual.sort();
    expected.sort();
    QCOMPARE(actual.join(u'|'), expected.join(u'|'));
    QCOMPARE(actualWarnings.size(), warnings);
}

// Read from a device a megabyte at a time, lines that cross the reads come out as from the bytes.
void TestVCardReader::readFromADevice()
{
    QByteArray data = "\xEF\xBB\xBF";
    for (int i = 0; i < 40000; ++i)
        data += QStringLiteral("BEGIN:VCARD\r\r\nN:Card%1;A\r\r\nNOTE:folded\r\r\n  on\r\r\nEND:VCARD\r\r\n")
                    .arg(i)
                    .toUtf8();
    // 2 << 20 is 2,097,152 bytes, so per the comment above the data spans at least three reads and
    // lines must cross read boundaries.
    QVERIFY(data.size() > 2 << 20);
    ImportWarnings warnings;
    // Reading the same bytes from memory gives the reference line numbers for the device read.
    const QList<ContactRecord> whole = VCardReader(data).readAll(warnings);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    // The reader takes ownership of the buffer through the moved unique_ptr.
    VCardReader streamed(std::move(buffer));
    const QList<ContactRecord> read = streamed.readAll(warnings);
    QCOMPARE(read.size(), 40000);
    QCOMPARE(whole.size(), 40000);
    // The first, second, a middle and the last card are checked, so boundaries near both ends are
    // covered.
    for (int i : {0, 1, 12345, 39999}) {
        QCOMPARE(read[i].text(QStringLiteral("LastName")), QStringLiteral("Card%1").arg(i));
        QCOMPARE(read[i].text(QStringLiteral("Notes")), QStringLiteral("folded on"));
        QCOMPARE(read[i].line, whole[i].line);
    }
    // Progress must count every byte of the device, including the byte-order mark.
    QCOMPARE(streamed.progressDone(), qint64(data.size()));
    // One warnings list serves both reads, so neither may add a warning.
    QVERIFY(warnings.isEmpty());
}

// One card of 100,002 lines, so any cancel must happen inside a card rather than between cards.
void TestVCardReader::cancelInsideALongCard()
{
    QByteArray data = "BEGIN:VCARD\r\nN:Long;A\r\n";
    for (int i = 0; i < 100000; ++i)
        data += "X-NOTE:line\r\n";
    data += "END:VCARD\r\n";
    VCardReader reader(data);
    int calls = 0;
    reader.setProgress([&](qint64 done, qint64 total) {
        ++calls;
        // Returning false once half the total is done asks the reader to stop.
        return done < total / 2;
    });
    ContactRecord record;
    ImportWarnings warnings;
    // `next` must throw `ReadCancelled` before finishing the one card.
    QVERIFY_THROWS_EXCEPTION(ReadCancelled, reader.next(record, warnings));
    // More than one call shows progress is reported during a card, not only once per card.
    QVERIFY(calls > 1);
    // Stopping partway means the reader never reached the end of the bytes.
    QVERIFY(reader.progressDone() < data.size());
}

// Builds a main() that runs the slots without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVCardReader)
#include "tst_vcard_reader.moc"
