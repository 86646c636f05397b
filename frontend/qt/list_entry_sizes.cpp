#include "frontend/qt/list_entry_sizes.h"

#include <QListWidget>
#include <cmath>

namespace vorpa {

ListEntrySizes::ListEntrySizes(QListWidget* list) : list_(list), metrics_(list->font()) {}

QSize ListEntrySizes::For(const QString& path) {
  if (!padding_.isValid()) {
    // The list's own measure of a probe entry, taken once it is styled.
    const QString probe = QStringLiteral("M");
    auto* entry = new QListWidgetItem(probe);
    list_->insertItem(0, entry);
    const QSize measured = list_->sizeHintForIndex(list_->indexFromItem(entry));
    delete list_->takeItem(0);
    padding_ =
        QSize(measured.width() - static_cast<int>(std::ceil(metrics_.horizontalAdvance(probe))),
              measured.height());
  }
  const qsizetype cut = path.lastIndexOf(QLatin1Char('/')) + 1;
  if (QStringView(path).left(cut) != folder_) {
    folder_ = path.left(cut);
    folderWidth_ = metrics_.horizontalAdvance(folder_);
  }
  const qreal text =
      folderWidth_ + metrics_.horizontalAdvance(QStringView(path).mid(cut).toString());
  // Two pixels to spare for rounding and for kerning across the cut: a long
  // path is never cut short.
  return QSize(static_cast<int>(std::ceil(text)) + 2 + padding_.width(), padding_.height());
}

}  // namespace vorpa
