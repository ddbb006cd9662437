// Decryption wiring, on a file encrypted here with RC4 crypt filters (/V 4,
// /R 4) under the empty user password.
#include <gtest/gtest.h>

#include "pdf/crypto/md5.h"
#include "pdf/crypto/rc4.h"
#include "pdf/document/document.h"
#include "pdf/document/test_pdf.h"

namespace pdf {
namespace {

using crypto::md5;
using crypto::rc4;
using test::PdfBuilder;

// Fixed 32 bytes used at the start of both hash inputs below; the explicit length keeps the
// embedded zero bytes.
const std::string kPad(
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
    32);
// Written as both halves of /ID; only the first takes part in the key.
const std::string kId0 = "0123456789abcdef";
// Arbitrary 32 bytes written as /O and hashed into the key, so the file and the key agree.
const std::string kOwner(32, 'O');
// Hashed as four little-endian bytes: -4 as uint32 is 0xFFFFFFFC, giving FC FF FF FF.
constexpr int32_t kPermissions = -4;

// Strings are written as hex so that any byte, zeros and parentheses included, survives in the
// file.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out = "<";
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out + ">";
}

// The 128-bit file key under the empty user password: the padding, /O, /P, the first /ID and
// optionally four FF bytes are hashed, then the first 16 bytes are rehashed 50 times.
std::string fileKey(bool encryptMetadata) {
  std::string input = kPad + kOwner;
  for (int i = 0; i < 4; ++i) input.push_back(char((uint32_t(kPermissions) >> (8 * i)) & 0xFF));
  input += kId0;
  // Must match /EncryptMetadata false in the Encrypt dictionary, or the document derives a
  // different key.
  if (!encryptMetadata) input += std::string(4, '\xFF');
  std::string h = md5(input);
  for (int i = 0; i < 50; ++i) h = md5(h.substr(0, 16));
  return h.substr(0, 16);
}

std::string userEntry(const std::string& key) {
  // /U for revision 4: the hash of padding and ID is RC4-encrypted with the key, then 19 more
  // times with every key byte XORed with the pass number.
  std::string x = rc4(key, md5(kPad + kId0));
  for (int i = 1; i <= 19; ++i) {
    std::string k = key;
    for (char& c : k) c = char(c ^ i);
    x = rc4(k, x);
  }
  // 16 zero bytes fill it out to the 32 bytes of /U.
  return x + std::string(16, '\0');
}

std::string encrypt(const std::string& key, uint32_t num, const std::string& data) {
  std::string k = key;
  // The per-object key adds the number's low three bytes and generation 0 as two zero bytes, then
  // takes 16 bytes of the hash; object 4 adds 04 00 00 00 00.
  k += {char(num & 0xFF), char((num >> 8) & 0xFF), char((num >> 16) & 0xFF), 0, 0};
  return rc4(md5(k).substr(0, 16), data);
}

std::string encryptedFile() {
  const std::string key = fileKey(false);
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 7 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  // The content stream and the title string are each encrypted under their own object numbers, 4
  // and 5.
  b.stream(4, encrypt(key, 4, "BT (Hi) Tj ET"));
  b.object(5, "<< /Title " + hex(encrypt(key, 5, "Secret title")) + " >>");
  b.object(6, "<< /Filter /Standard /V 4 /R 4 /Length 128 /P " + std::to_string(kPermissions) + " /O " + hex(kOwner) +
                  " /U " + hex(userEntry(key)) +
                  " /CF << /StdCF << /CFM /V2 /Length 16 >> >> /StmF /StdCF /StrF /StdCF"
                  " /EncryptMetadata false >>");
  // Left plain: this is the catalog's /Metadata, and /EncryptMetadata is false.
  b.stream(7, "<x:xmpmeta/>", "/Type /Metadata /Subtype /XML");
  // A Crypt filter named Identity keeps stream 8 plain.
  b.stream(8, "plain bytes", "/Filter [/Crypt] /DecodeParms [<< /Name /Identity >>]");
  // Members of an object stream are not encrypted on their own.
  const std::string member = "<< /Note (in stream) >>";
  // The object stream is encrypted as a whole under number 9, so member 10 reads plain once the
  // stream is decrypted.
  b.stream(9, encrypt(key, 9, "10 0 " + member), "/Type /ObjStm /N 1 /First 5");
  size_t at = b.size();
  std::vector<int> w{1, 4, 2};
  std::string rows = test::xrefRow(w, {0, 0, 65535});
  for (uint32_t n = 1; n <= 9; ++n) rows += test::xrefRow(w, {1, b.offsetOf(n), 0});
  // Object 10 is member 0 of stream 9; the last row is the cross-reference stream, written plain.
  rows += test::xrefRow(w, {2, 9, 0}) + test::xrefRow(w, {1, at, 0});
  b.stream(
      11, rows,
      "/Type /XRef /W [1 4 2] /Size 12 /Root 1 0 R /Info 5 0 R /Encrypt 6 0 R /ID [" + hex(kId0) + hex(kId0) + "]");
  b.finish(at);
  return b.str();
}

TEST(Encryption, StringsAndStreamsAreDecrypted) {
  auto doc = Document::open(encryptedFile());
  EXPECT_TRUE(doc->encrypted());
  EXPECT_FALSE(doc->repaired());
  ASSERT_EQ(doc->pageCount(), 1);
  EXPECT_EQ(doc->get(doc->info(), "Title").asString(), "Secret title");
  const Stream* content = doc->get(doc->page(0).dict.asDict(), "Contents").asStream();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(doc->decodeStream(*content), "BT (Hi) Tj ET");
  EXPECT_EQ(doc->object(Ref{10, 0}).asDict().get("Note").asString(), "in stream");
  // The Encrypt dictionary's own strings are not encrypted.
  EXPECT_EQ(doc->get(doc->trailer(), "Encrypt").asDict().get("O").asString(), kOwner);
}

TEST(Encryption, MetadataAndIdentityStreamsStayPlain) {
  auto doc = Document::open(encryptedFile());
  EXPECT_EQ(doc->decodeStream(*doc->get(doc->catalog(), "Metadata").asStream()), "<x:xmpmeta/>");
  EXPECT_EQ(doc->decodeStream(*doc->object(Ref{8, 0}).asStream()), "plain bytes");
}

TEST(Encryption, RepairedFileIsStillDecrypted) {
  std::string file = encryptedFile();
  // Cutting from startxref on leaves repair as the only way in; decryption must still be set up
  // from what the scan finds.
  file.replace(file.rfind("startxref"), std::string::npos, "");  // no way to the xref stream
  auto doc = Document::open(file);
  EXPECT_TRUE(doc->repaired());
  EXPECT_EQ(doc->get(doc->info(), "Title").asString(), "Secret title");
  EXPECT_EQ(doc->object(Ref{10, 0}).asDict().get("Note").asString(), "in stream");
}

TEST(Encryption, LostTrailerDoesNotPassForPlain) {
  // Cut before the cross-reference stream, the only trailer: its /ID, and
  // with it the key, is gone.
  std::string file = encryptedFile();
  file.resize(file.find("11 0 obj"));
  try {
    Document::open(file);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) { EXPECT_EQ(e.kind(), ErrorKind::Password); }
}

}  // namespace
}  // namespace pdf
