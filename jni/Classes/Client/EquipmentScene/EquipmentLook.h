#ifndef GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTLOOK_H
#define GAME_CLIENT_EQUIPMENTSCENE_EQUIPMENTLOOK_H

#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace engine
{
class Label;
class Node;
class Sprite;
class Touch;
} // namespace engine

// What the equipment screen's widgets share: pictures, star frames, texts
// and the touch test of a cell.
namespace equipmentlook
{
// The frame of a star (or power) 1 to 5, "n_daojukuang<star>.png".
extern const char* const kFramePrefix;
// The frame of an empty cell.
extern const char* const kEmptyFrame;

// The picture of that name on the sprite; an empty name changes nothing.
void showPicture(engine::Sprite* sprite, const std::string& name);
// The star frame on the sprite; a star outside 1 to 5 changes nothing.
void showStarFrame(engine::Sprite* sprite, int star);
void showFrame(engine::Sprite* sprite, const std::string& frame);
void setText(engine::Label* label, const std::string& text);
// The shade over a material the bag holds too few of.
constexpr int kShortShade = 120;
// A material's count against the count needed: the text (an empty one keeps
// the one shown) white and unshaded when enough, red under the shade when not.
void showAmount(engine::Label* count, engine::Sprite* shade, const std::string& text,
                bool enough);
void setVisible(engine::Node* node, bool shown);
// A text attribute; absent counts as empty.
std::string attribute(const TiXmlElement* row, const char* name);
int intAttribute(const TiXmlElement* row, const char* name);
// Whether the touch lies inside the node's content size.
bool touchInside(const engine::Node* node, const engine::Touch* touch);
// Whether the node and all its parents are shown.
bool shownOnScreen(const engine::Node* node);
// The root of an answer of that name (or its child of that name); null
// when there is none.
const TiXmlElement* answerRoot(const TiXmlDocument& doc, const char* name);
} // namespace equipmentlook

#endif
