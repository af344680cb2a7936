#include <gtest/gtest.h>

#include "progress/store_address.h"

namespace zentrivo {
namespace {

struct MaskCase {
  const char* address;
  const char* shown;
};

TEST(StoreAddress, APasswordIsMaskedWhereverTheUriHoldsIt) {
  const MaskCase cases[] = {
      {"postgresql://teacher:s3cret@db.school:5432/class", "postgresql://teacher:***@db.school:5432/class"},
      {"postgres://teacher:s3cret@db/class", "postgres://teacher:***@db/class"},
      {"POSTGRESQL://teacher:s3cret@db/class", "POSTGRESQL://teacher:***@db/class"},
      // An '@' in the password: the last one ends the user part.
      {"postgresql://teacher:p@ss@db/class", "postgresql://teacher:***@db/class"},
      {"postgresql://teacher:@db/class", "postgresql://teacher:***@db/class"},
      {"postgresql://teacher@db/class", "postgresql://teacher@db/class"},
      {"postgresql://db/class?sslmode=require", "postgresql://db/class?sslmode=require"},
      {"postgresql://db/class?user=t&password=s3cret&sslmode=require",
       "postgresql://db/class?user=t&password=***&sslmode=require"},
      {"postgresql://db?PASSWORD=s3cret", "postgresql://db?PASSWORD=***"},
      {"postgresql://u:a@db/class?password=b#frag", "postgresql://u:***@db/class?password=***#frag"},
      // No path: the query follows the authority at once; an '@' past it is no user part.
      {"postgresql://u:pw@db?application_name=a@b", "postgresql://u:***@db?application_name=a@b"},
      {"postgresql://db/class?application_name=x@y", "postgresql://db/class?application_name=x@y"},
      {"postgresql://", "postgresql://"},
      // Not a URI: a file's path is shown as it is.
      {"/var/lib/zentrivo/class:pw@x.sqlite", "/var/lib/zentrivo/class:pw@x.sqlite"},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MaskAddressPassword(c.address), c.shown) << c.address;
  }
}

TEST(StoreAddress, OnlyPostgresSchemesNameADatabase) {
  for (const char* address : {"postgresql://db/class", "postgres://db", "PostgreSQL://db"}) {
    EXPECT_TRUE(IsPostgresAddress(address)) << address;
  }
  for (const char* address : {"classroom.sqlite", "/tmp/postgresql://x", "postgresql:/db", "mysql://db", ""}) {
    EXPECT_FALSE(IsPostgresAddress(address)) << address;
  }
}

}  // namespace
}  // namespace zentrivo
