#pragma once
#include <filesystem>
#include <optional>

#include <QWidget>

#include "ivukit/chat/moments/ivu_moment.h"
#include "qevkit/review/seats/honest_state.h"

class QMovie;

namespace ivukitui {

// A moment under an answer: its animation from the images folder when one
// was chosen and its files are there (the still frame under reduce motion),
// else the drawn art of its kind and variant; its line and why it shows.
class IvuMomentCard : public QWidget {
    Q_OBJECT
public:
    IvuMomentCard(const ivukit::IvuMoment& moment, qevkit::HonestState::Kind kind,
                  const std::optional<std::filesystem::path>& images, bool reduceMotion, QWidget* parent = nullptr);
    bool drawsArt() const { return movie_ == nullptr; }
    QMovie* movie() const { return movie_; }

private:
    QMovie* movie_ = nullptr;
};

// The moment images' folder, "ivu-gifs" in the installed resources (the
// application paths' resource folder); none when it is not there.
std::optional<std::filesystem::path> ivuMomentImagesFolder(const std::string& resourceFolder);

}  // namespace ivukitui
