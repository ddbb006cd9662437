// The password algorithms against entries that qpdf wrote for known
// passwords (`qpdf --empty --encrypt user owner bits ...`).
#include "pdf/crypto/password.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/crypto/test_hex.h"

namespace pdf::crypto {
namespace {

using test::unhex;

// Each 48-byte entry is split the same way here: the first 32 bytes are the expected hash and
// bytes 32 to 39 are the salt passed to passwordHash.
TEST(PasswordHash, RevisionSixMatchesEntriesWrittenByQpdf) {
  struct Case {
    std::string user, owner;
    const char* U;
    const char* O;
  };
  // The user passwords include an empty one and passwords of 40, 100 and 127 bytes, so they cover
  // the 127-byte cut in passwordHash.
  const Case cases[] = {
      {"", "owner0", "64241f068341f715d144b710f51978e867605be448344ce55fa493231f97091def8f2a0c61de530b485706fc9c59cedc",
       "44cfde2c8b3403a4ec3c64626708b8612ae9fe6b756e74f9d8253a4d2eea6ad6f14d285a1b27c7df5b9b710e5b56a07a"},
      {"a", "owner1",
       "223e8976548e577b5ae0aa66bdf66c3b3fe37ed3300db70e76eb9e7cc3e912e7b95ff21dc6f91bb342349b39ff7031fe",
       "fbbcc3be93655b8d188c57f73240fd142c3ce7b078b9502aa9e1cbbaa093b4b68dc7aee1f9c157adbab8f8591447a917"},
      {"foo", "owner2",
       "4093c552da8ddb20bddc17bdd071bd665abc4072845457a618ecebbb4a263e57f6246a30f7bacdcc8dacb79874ab39ab",
       "be33db2244ea5b285af3ef4bb95c7429c1a9595ce83af9a708d88ad2424f376d95c5e7aa31e35ef6dbb715eb3dad1116"},
      {"user1", "owner3",
       "625cbf3e423b2cd1fa415e4cf88a7e2d869a7ce1caa7dcc418e1ca8d94397384ecedc1cb82a9e8056e5cb9df9083b7f6",
       "186b0f314b6eaf96b41a65b2a29de0443ce0e54081b7a30af8db37b70e3c2ce5d2f82a653f2c04351b2751d5d82822a9"},
      {"P@ssw0rd!", "owner4",
       "7f081e28a824896805a4a09c627dfe8e598f232f6721e312291de1ec58931cfe089a0b522884ef116434b4fd311c50a3",
       "0fc0387d0fc312dda4ba1ba9532d28c5b1c54b2c5e41e25daae2d0a0f849684f3c6b3dbf3a184ca7ffa04b4487dc04fe"},
      {"correct horse battery staple", "owner5",
       "d07ce9470fffaaf79a808f8bdcec8127fc9d05636efee634169658e61c1176b582e0f8001c135abc221658f9d0633c43",
       "62aca3ec5029ce5c7533775b359da6768c87ac5492c9cd754a06fada059d9b58427ca4d18f4be6d8777928ae6e2cff1c"},
      {std::string(40, 'x'), "owner6",
       "fa5678f431bf7cb5d7f088fbd553b105686378ed6be2dd3339413ac9811df91239ecb33ed6ce277736660886845e4995",
       "7a6bdf1414f2919de5b18cd785a8b4881ac85e5cbf994fb3400f745dc614358714588fb6837c958176ca1e66388601a6"},
      {"estimator-2026", "owner7",
       "72f5afe148aaa8824bbe70b3cba8f9b92aaccb4e795cb3a19a3e44346b87c9df81937dc19223153033e5a978e632ca47",
       "f848d2e075295bac8b3bd62cd608ef182e34924d09ad4201b7eccea73c5f37c994c58cc3831e806a3c1214362c293c91"},
      {std::string(127, 'Z'), "owner8",
       "2728a8fdbce9b62d5e94164ca899ba7db7b52ae9ad54b7fde4562741f40fb53d24d8ecb345dd093a2bd7e0ddb3f5a3ec",
       "4a5df710c8311a9739412bf5a00c1ce6669a9bd156939b1ad9708af4f58704217dfede5e66ab5e9c1e60f6ac25927e0a"},
      {std::string(100, 'q'), "owner9",
       "3d8d094dfd14a380556c5492766939335138fc5f3d7423280e09c334cd3b0032321e0fa997ee793187be5effdaec63a2",
       "c9415e6e25840d342ce1f20a64f1b07e01e8ea54c3b8c79c68f77d5da62958b255ff393e592cb335e27b797ae91c621f"},
      {"plan set", "owner10",
       "2a0f057c17b13d7efb649f0c44d5c85ff3bc58d222cf5bcca3cb1896e33418e3a4d49c53658fbe68c3546f9e2d660cfe",
       "ea10ae25869b01844d9787f637abf7dc56fe8a7ecbb6280f1b45da44e1893349a2f67bbd40fe5331dce70588b1eea701"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    const std::string U = unhex(c.U), O = unhex(c.O);
    // The user check passes the salt from U with empty userData.
    EXPECT_EQ(passwordHash(c.user, U.substr(32, 8), "", 6), U.substr(0, 32));
    // The owner hash takes the whole 48-byte U as userData, so it matches O only when U is also
    // right.
    EXPECT_EQ(passwordHash(c.owner, O.substr(32, 8), U, 6), O.substr(0, 32));
    // With the user salt, the owner password must not reproduce the user hash, so a hash that
    // ignored its password argument would fail here.
    EXPECT_NE(passwordHash(c.owner, U.substr(32, 8), "", 6), U.substr(0, 32));
  }
  // Only the first 127 bytes of a password count.
  const std::string U = unhex(cases[8].U);
  // cases[8] has a 127-byte run of 'Z'; 200 'Z's, cut to 127, must give the same user hash.
  EXPECT_EQ(passwordHash(std::string(200, 'Z'), U.substr(32, 8), "", 6), U.substr(0, 32));
}

TEST(PasswordEntries, RevisionsTwoToFourMatchEntriesWrittenByQpdf) {
  // User "user1", owner "owner1", /P -4, the same /ID for all.
  const std::string id0 = unhex("d8d770cead34a160ddcc5b4e5a8172ca");
  struct Case {
    const char* label;
    int revision;
    size_t keyLength;
    bool encryptMetadata;
    const char* O;
    const char* U;
  };
  // Revisions 3 and 4 expect the same O because ownerEntry depends only on the passwords, on
  // whether the revision is at least 3, and on the key length. The metadata-in-clear case differs
  // only in U, because fileKey then appends four 0xff bytes.
  const Case cases[] = {
      {"RC4 40-bit", 2, 5, true, "cfa8d15199a309bdf5a4a29c9bcadacf808df2ea827f6e97ce0966666889ac56",
       "70d039efa3e51694f021ac814937e5a03a3df9f4b4640674c033ae66fe14a265"},
      {"RC4 128-bit", 3, 16, true, "e2bb3efdf66e23b89bf43d7f2e366411996e05e0b7ba7c977eb82ecfe5a518f2",
       "e276a6d754cda6f34e8a1fc6b855ecb0"},
      {"AES-128", 4, 16, true, "e2bb3efdf66e23b89bf43d7f2e366411996e05e0b7ba7c977eb82ecfe5a518f2",
       "e276a6d754cda6f34e8a1fc6b855ecb0"},
      {"AES-128, metadata in clear", 4, 16, false, "e2bb3efdf66e23b89bf43d7f2e366411996e05e0b7ba7c977eb82ecfe5a518f2",
       "3647c0ed375c3ba245ef24d847427fde"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string O = unhex(c.O), U = unhex(c.U);
    EXPECT_EQ(ownerEntry("owner1", "user1", c.revision, c.keyLength), O);
    // The KeyParams fields are given in order: revision, keyLength, O, P, id0, encryptMetadata.
    std::string key = fileKey("user1", KeyParams{c.revision, c.keyLength, O, -4, id0, c.encryptMetadata});
    // For revisions 3 and 4 only the first 16 bytes of /U are defined, so the comparison covers
    // just U.size() bytes.
    EXPECT_EQ(userEntry(key, id0, c.revision).substr(0, U.size()), U);
    // Undoing the RC4 passes on O yields the padded user password, all 32 bytes, not the bare
    // "user1".
    EXPECT_EQ(userPasswordFromOwner("owner1", O, c.revision, c.keyLength), padPassword("user1"));
  }
}

TEST(PasswordEntries, PaddingFillsAndCutsToThirtyTwoBytes) {
  // An empty password yields exactly the 32-byte fixed padding.
  EXPECT_EQ(test::hex(padPassword("")), "28bf7f20dcef9844d386e1df6054b3f17c49251d70ecaeea260402c5bb9e582a");
  // A short password is followed by the first bytes of the padding.
  EXPECT_EQ(padPassword("ab").substr(0, 4), "ab\x28\xbf");
  // A 40-byte password is cut to its first 32 bytes, with no padding added.
  EXPECT_EQ(padPassword(std::string(40, 'p')), std::string(32, 'p'));
}

}  // namespace
}  // namespace pdf::crypto
