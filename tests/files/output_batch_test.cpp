// Outputs made durable together: no final name is taken before the commit,
// the names are given in order, a name taken meanwhile fails only its own
// file, and a file waiting for a name is there before another looks for it.

#include "platform/files/output_batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/files.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class OutputBatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OutputFile::UseNamedTemporaries(GetParam());
    folder_ = std::make_shared<const FileDescriptor>(
        ::open(dir_.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  void TearDown() override { OutputFile::UseNamedTemporaries(false); }

  // Writes text for name and hands it to the batch under tag.
  void Hand(OutputBatch& batch, const std::string& name, const std::string& text, size_t tag,
            Replace replace = Replace::kNo) {
    batch.Before(*folder_, name);
    auto out = std::make_unique<OutputFile>();
    ASSERT_TRUE(out->CreateIn(folder_->get(), name)) << out->ErrorText();
    ASSERT_TRUE(out->Write(text.data(), text.size()));
    ASSERT_TRUE(out->Close());
    batch.Add(std::move(out), folder_, replace, text.size(), tag);
  }

  // The names a reader sees: hidden names of ours are no final names.
  std::vector<std::string> FinalNames() const {
    std::vector<std::string> names;
    for (const auto& name : Names(dir_.str())) {
      if (name.rfind(".vorpa.", 0) != 0) names.push_back(name);
    }
    return names;
  }

  TempFolder dir_;
  std::shared_ptr<const FileDescriptor> folder_;
};

INSTANTIATE_TEST_SUITE_P(Naming, OutputBatchTest, ::testing::Values(false, true),
                         [](const auto& naming) { return naming.param ? "Hidden" : "Unnamed"; });

TEST_P(OutputBatchTest, NoFinalNameBeforeTheCommitAndEveryNameAfterIt) {
  OutputBatch batch;
  Hand(batch, "a", "1", 0);
  Hand(batch, std::string(255, 'b'), "22", 1);
  Hand(batch, "c", "333", 2);
  EXPECT_EQ(FinalNames(), std::vector<std::string>{});
  EXPECT_TRUE(batch.Commit().empty());
  EXPECT_EQ(Names(dir_.str()), (std::vector<std::string>{"a", std::string(255, 'b'), "c"}));
  EXPECT_EQ(ReadText(dir_ / "c"), "333");
}

TEST_P(OutputBatchTest, DroppedWithoutACommitLeavesNothing) {
  {
    OutputBatch batch;
    Hand(batch, "a", "1", 0);
    Hand(batch, "b", "2", 1);
  }
  EXPECT_EQ(Names(dir_.str()), std::vector<std::string>{});
}

// A file put at a name while its output waited is kept, and only that output
// fails; a replace that was agreed goes through.
TEST_P(OutputBatchTest, ANameTakenMeanwhileFailsOnlyItsOwnFile) {
  WriteText(dir_ / "agreed", "old");
  OutputBatch batch;
  Hand(batch, "a", "1", 7);
  Hand(batch, "b", "2", 8);
  Hand(batch, "agreed", "new", 9, Replace::kYes);
  WriteText(dir_ / "a", "user's");
  const auto failures = batch.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].tag, 7u);
  EXPECT_EQ(failures[0].error, EEXIST);
  EXPECT_EQ(ReadText(dir_ / "a"), "user's");
  EXPECT_EQ(ReadText(dir_ / "b"), "2");
  EXPECT_EQ(ReadText(dir_ / "agreed"), "new");
  EXPECT_EQ(Names(dir_.str()), (std::vector<std::string>{"a", "agreed", "b"}));
  EXPECT_TRUE(batch.Commit().empty());
}

// A second output for a waiting name finds the first one there, as it would
// without the batch, and its failure still comes with the last commit.
TEST_P(OutputBatchTest, ASecondFileForAWaitingNameFindsTheFirstThere) {
  OutputBatch batch;
  Hand(batch, "same", "first", 0);
  Hand(batch, "other", "o", 1);
  batch.Before(*folder_, "same");
  EXPECT_EQ(ReadText(dir_ / "same"), "first");
  EXPECT_EQ(ReadText(dir_ / "other"), "o");
  Hand(batch, "same", "second", 2);
  const auto failures = batch.Commit();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].tag, 2u);
  EXPECT_EQ(ReadText(dir_ / "same"), "first");
}

}  // namespace
}  // namespace vorpa
