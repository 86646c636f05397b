/*
 * Reads the built-in button description: a text of [name] blocks, where each block's following
 * lines form a property bag. ParseFormButtons splits the text and parses each block.
 * LoadFormButtons reads it from the resource. ApplySavedProperties gives a button the properties
 * of the block bearing its name.
 */
#include "gradientbutton/form_buttons.h"

#include <QFile>
#include <QRegularExpression>

namespace lumabutton {
namespace {

const QString kFormData = QStringLiteral(":/buttons/form_buttons.txt");

}  // namespace

std::optional<std::vector<SavedButton>> ParseFormButtons(QStringView text, QString* error) {
  // A header is [name] alone or followed by four integers, of which the first two may be negative;
  // the numbers are matched but never read.
  static const QRegularExpression header(
      QStringLiteral(R"(^\[(\w+)\](\s+-?\d+\s+-?\d+\s+\d+\s+\d+)?\s*$)"));
  struct Block {
    SavedButton button;
    QString body;
    qsizetype firstLine;
  };
  std::vector<Block> blocks;
  qsizetype number = 0;
  for (QStringView line : text.split(u'\n')) {
    ++number;
    const bool comment = line.startsWith(u'#');
    const QRegularExpressionMatch match = header.match(comment ? QString() : line.toString());
    if (match.hasMatch()) {
      // firstLine is the line after the header, where the body begins, and is used only in error
      // messages.
      blocks.push_back(Block{SavedButton{match.captured(1), {}}, QString(), number + 1});
    } else if (!blocks.empty()) {
      // A comment stays as an empty line, so that the bag's line numbers count from the block.
      blocks.back().body.append(comment ? QStringView() : line).append(u'\n');
    } else if (!comment && !line.trimmed().isEmpty()) {
      // Any text that is neither a comment nor blank before the first header rejects the whole
      // file.
      if (error != nullptr) *error = QStringLiteral("line %1: expected [name]").arg(number);
      return std::nullopt;
    }
  }
  std::vector<SavedButton> buttons;
  for (Block& block : blocks) {
    QString why;
    std::optional<PropertyBag> bag = PropertyBag::FromText(block.body, &why);
    // One block whose bag fails to parse rejects the whole file; the message adds the block's name
    // and first body line to the bag's reason.
    if (!bag) {
      if (error != nullptr) {
        *error = QStringLiteral("button %1 (lines from %2 on), %3")
                     .arg(block.button.name, QString::number(block.firstLine), why);
      }
      return std::nullopt;
    }
    block.button.properties = std::move(*bag);
    buttons.push_back(std::move(block.button));
  }
  return buttons;
}

std::vector<SavedButton> LoadFormButtons() {
  QFile file(kFormData);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // An unreadable resource and a parse failure both give an empty list, so no button gets saved
  // properties.
  return ParseFormButtons(QString::fromUtf8(file.readAll())).value_or(std::vector<SavedButton>{});
}

bool ApplySavedProperties(lumb& button, const QString& name) {
  // Read once for all the window's buttons: the file and its pictures are
  // built into the program and never change.
  static const std::vector<SavedButton> kSaved = LoadFormButtons();
  for (const SavedButton& saved : kSaved) {
    // The first block with a matching name is applied; a later block with the same name is never
    // used.
    if (saved.name != name) continue;
    button.setObjectName(saved.name);
    button.ReadProperties(saved.properties);
    return true;
  }
  return false;
}

}  // namespace lumabutton
