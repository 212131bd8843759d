/*
 * Looks up a cursor by name in a JSON index among the Qt resources and builds it from the listed
 * picture; a missing index, entry or picture gives nullopt.
 */
#include "resources.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

namespace win {

std::optional<QCursor> LoadCursor(const std::string& resourceName) {
  QFile f(":/forms/resources.json");
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonObject cursors = QJsonDocument::fromJson(f.readAll()).object()["cursors"].toObject();
  const QJsonObject entry = cursors[QString::fromStdString(resourceName)].toObject();
  if (entry.isEmpty()) return std::nullopt;
  const QPixmap picture(":/forms/" + entry["file"].toString());
  if (picture.isNull()) return std::nullopt;
  // A missing hot spot reads as 0, 0, the picture's top-left pixel.
  const QJsonArray hot = entry["hotSpot"].toArray();
  return QCursor(picture, hot.at(0).toInt(), hot.at(1).toInt());
}

}  // namespace win
