#pragma once

#include "engine/widgets/ControlButton.h"

#include <string>

namespace engine
{

class Scale9Sprite;

// A text field. There is no keyboard headless: tests set the text.
class EditBox : public ControlButton
{
public:
    enum class InputFlag
    {
        NONE,
        PASSWORD,
        SENSITIVE
    };

    static EditBox* create(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text) { m_placeHolder = text; }
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setFontName(const std::string& name) { m_fontName = name; }
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size) { m_fontSize = size; }
    float getFontSize() const { return m_fontSize; }
    void setFontColor(const Color3B& color) { m_fontColor = color; }
    const Color3B& getFontColor() const { return m_fontColor; }
    void setInputFlag(InputFlag flag) { m_inputFlag = flag; }
    InputFlag getInputFlag() const { return m_inputFlag; }
    // 0 is no limit; a longer text is cut at the limit (in bytes).
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    Scale9Sprite* getBackground() const { return m_background; }

    // The background, then the text (a password as one '*' a character) or,
    // when there is none, the placeholder in grey.
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    Scale9Sprite* m_background = nullptr;
    std::string m_text;
    std::string m_placeHolder;
    std::string m_fontName;
    float m_fontSize = 20;
    Color3B m_fontColor;
    InputFlag m_inputFlag = InputFlag::NONE;
    int m_maxLength = 0;
};

} // namespace engine
