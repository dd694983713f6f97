#pragma once

namespace juce::qorv_gui
{
/** Where the editor's header gets its web notice from: a flag that the source has finished its
    work and, once it has, the notice it holds. The processor owns the source; the editor's
    background thread polls it, so both calls must be safe from any thread. */
class NoticeSource
{
public:
    /** A short notice: text, the address it links to and the help text shown over it. */
    struct Notice
    {
        bool present = false;
        String address, text, helpText;
    };

    virtual ~NoticeSource() = default;

    virtual bool isWorkDone() const = 0;
    /** Meaningful once isWorkDone() is true; a notice with present false shows nothing. */
    virtual Notice getNotice() const = 0;
};

//==============================================================================
/** The product's notice source: it fetches nothing, so it is done at once and holds no notice. */
class NullNoticeSource final : public NoticeSource
{
public:
    bool isWorkDone() const override { return true; }
    Notice getNotice() const override { return {}; }
};
} // namespace juce::qorv_gui
