/*
 * Builds the plug-in window: a face in the middle, five parameter controllers, a preset bar of
 * icon buttons and a background, all laid out on a design grid that is scaled and centred into any
 * window of the fixed aspect ratio. The background and logo are cached as one image at device
 * resolution, the backdrop, which each paint copies once it matches the painted size and display
 * scale. After a resize or scale change, paints draw a quicker bilinear likeness straight from the
 * background's pixels, and a timer builds the backdrop a band of rows per tick once the size has
 * rested for a tick. The prepare methods run the same work for both backdrop and face without a
 * message loop.
 */
#include "PluginEditor.h"

#include "BandBudget.h"
#include "BilinearScaler.h"
#include "MessageWindow.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Around the background, and under it in every drawing of it.
    const juce::Colour backdropFill (0xff151515);

    // Each icon is loaded twice, because replaceColour recolours a drawable in place and every
    // button needs one copy per colour.
    std::unique_ptr<juce::Drawable> makeIcon (const char* data, int size)
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }

    // ImageFitted scales the button's drawable to fit inside the button.
    std::shared_ptr<juce::DrawableButton> makeButton (const char* name)
    {
        return std::make_shared<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    }

    /** Last and Next: walk the menu's identifiers from the item the box shows, without
        wrapping, loading directly rather than through the box's change callback. */
    void stepPreset (OndrelPresets& presets, int step)
    {
        auto* box = presets.presetBox.get();

        if (box == nullptr)
            return;

        // Turns the shown text into the matching menu item's name, so the box can select that item
        // and report its identifier; with no match the identifier is 0.
        box->setText (presets.menuItemNameFor (box->getText()), juce::dontSendNotification);
        const auto id = box->getSelectedId();

        // Identifiers are taken as running 1 to getNumItems. With five items, Next from 5 stops
        // and Last from 1 or 0 stops; Next from 0 selects item 1.
        if (step < 0 ? id < 2 : id >= box->getNumItems())
            return;

        // Without notification the box's onChange does not load as well, so the preset loads once,
        // on the next line.
        box->setSelectedId (id + step, juce::dontSendNotification);
        presets.loadPresetFromComboBox();
    }

    void showAboutBox (juce::Component& editor)
    {
        auto* window = new MessageWindow();
        // The answer is not used: the box only informs.
        auto* callback = juce::ModalCallbackFunction::create ([] (int) {});

        window->setVisible (true);
        // Added already visible, so it shows as soon as it is added.
        editor.addChildComponent (window);
        window->setMessage ("About",
                            "v" + juce::String (JucePlugin_VersionString) + "\n" + JucePlugin_ManufacturerWebsite,
                            "Close");
        // Stretched over the whole editor so its dim fill covers every control.
        window->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
        // The last argument hands the window to the modal machinery, which deletes it when it is
        // dismissed.
        window->enterModalState (true, callback, true);
    }
}

KrelmoxAudioProcessorEditor::KrelmoxAudioProcessorEditor (KrelmoxAudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p),
      background (juce::Drawable::createFromImageData (BinaryData::background_png, BinaryData::background_pngSize)),
      audioProcessor (p),
      logo (juce::Drawable::createFromImageData (BinaryData::LogoFill_svg, BinaryData::LogoFill_svgSize)),
      saveIconHighlighted (makeIcon (BinaryData::Save_svg, BinaryData::Save_svgSize)),
      saveIconNormal (makeIcon (BinaryData::Save_svg, BinaryData::Save_svgSize)),
      deleteIconHighlighted (makeIcon (BinaryData::Delete_svg, BinaryData::Delete_svgSize)),
      deleteIconNormal (makeIcon (BinaryData::Delete_svg, BinaryData::Delete_svgSize)),
      randomIconHighlighted (makeIcon (BinaryData::Randomize_svg, BinaryData::Randomize_svgSize)),
      randomIconNormal (makeIcon (BinaryData::Randomize_svg, BinaryData::Randomize_svgSize)),
      lastIconHighlighted (makeIcon (BinaryData::Arrow_left_svg, BinaryData::Arrow_left_svgSize)),
      lastIconNormal (makeIcon (BinaryData::Arrow_left_svg, BinaryData::Arrow_left_svgSize)),
      nextIconHighlighted (makeIcon (BinaryData::Arrow_right_svg, BinaryData::Arrow_right_svgSize)),
      nextIconNormal (makeIcon (BinaryData::Arrow_right_svg, BinaryData::Arrow_right_svgSize)),
      infoIconHighlighted (makeIcon (BinaryData::Info_svg, BinaryData::Info_svgSize)),
      infoIconNormal (makeIcon (BinaryData::Info_svg, BinaryData::Info_svgSize)),
      // Ready before the first frame, which shows the likeness.
      backgroundPixels (BilinearScaler::pixelsOf (*background).convertedToFormat (juce::Image::RGB))
{
    // Components with no look-and-feel of their own, the message window among them, draw with this
    // one.
    juce::LookAndFeel::setDefaultLookAndFeel (&userInterface.get());

    addAndMakeVisible (face);
    // The face reads the level through this pointer; left null, it paints nothing.
    face.levelSource = &audioProcessor.differenceLevel;

    // Ties each controller to its label, unit suffix, parameter identifier and the processor value
    // it displays, so one loop sets up all five.
    struct Control
    {
        SliderController& controller;
        const char* name;
        const char* suffix;
        const char* parameterId;
        const std::atomic<float>& shown;
    };

    const Control controls[] = {
        { sampleRateController, "Sample Rate", "Hz", "sRate", audioProcessor.decimRateShown },
        { rangeController, "Range Boost", "%", "range", audioProcessor.rangeShown },
        { bitsController, "Bits", "-bit", "bits", audioProcessor.bitsShown },
        { envelopeController, "Envelope", "%", "env", audioProcessor.envShown },
        { mixController, "Mix", "%", "mix", audioProcessor.mixShown },
    };

    for (const auto& control : controls)
    {
        auto& c = control.controller;
        addAndMakeVisible (c);
        c.setParameter (control.name, control.suffix, control.parameterId, state,
                        0, ModulatorSlider::Direction::upward, userInterface->modulationColours);
        // Points at a processor member, which outlives the editor.
        c.shownValue = &control.shown;
        c.startTimer (30);
        c.layoutMode = 2;
        c.resized();
    }

    // Before setSize, whose resized places the bar's buttons; place skips any child that does not
    // exist yet.
    createPresetBar();

    setResizable (true, true);
    // The stored size is the window's width; the height follows from the aspect ratio.
    setSize (audioProcessor.windowSize.load(), (int) (audioProcessor.windowSize.load() / aspectRatio));

    // Half the design size, truncated.
    setResizeLimits (277, (int) (277.5 / aspectRatio), 1000, (int) (1000.0 / aspectRatio));
    // Keeps corner drags to the design's proportions.
    getConstrainer()->setFixedAspectRatio (aspectRatio);
}

void KrelmoxAudioProcessorEditor::createPresetBar()
{
    saveButton = makeButton ("Save");
    deleteButton = makeButton ("Delete");
    lastButton = makeButton ("Last");
    nextButton = makeButton ("Next");
    randomButton = makeButton ("Random");
    infoButton = makeButton ("Information");

    // Every icon is drawn in one colour: blue copies for the mouse, grey ones at rest.
    const juce::Colour iconColour (0xff42dfb0);

    // The highlighted copies swap the icon colour for blue.
    for (auto* icon : { saveIconHighlighted.get(), deleteIconHighlighted.get(), randomIconHighlighted.get(),
                        lastIconHighlighted.get(), nextIconHighlighted.get(), infoIconHighlighted.get() })
        icon->replaceColour (iconColour, juce::Colour (0xff1c77ff));

    // The normal copies swap it for grey.
    for (auto* icon : { saveIconNormal.get(), deleteIconNormal.get(), randomIconNormal.get(),
                        lastIconNormal.get(), nextIconNormal.get(), infoIconNormal.get() })
        icon->replaceColour (iconColour, juce::Colour (0xff828181));

    const auto setIcons = [] (juce::DrawableButton& button, const juce::Drawable& highlighted, const juce::Drawable& normal)
    {
        // In DrawableButton's order, normal, over, down and disabled, then the same four when
        // toggled on: highlighted while the mouse is over or down and in every toggled-on state
        // but disabled.
        button.setImages (&normal, &highlighted, &highlighted, &normal,
                          &highlighted, &highlighted, &highlighted, &normal);
    };

    setIcons (*saveButton, *saveIconHighlighted, *saveIconNormal);
    setIcons (*deleteButton, *deleteIconHighlighted, *deleteIconNormal);
    setIcons (*randomButton, *randomIconHighlighted, *randomIconNormal);
    setIcons (*infoButton, *infoIconHighlighted, *infoIconNormal);
    setIcons (*lastButton, *lastIconHighlighted, *lastIconNormal);
    setIcons (*nextButton, *nextIconHighlighted, *nextIconNormal);

    // The processor is also the preset manager, reached through this base.
    OndrelPresets& presets = audioProcessor;

    // Shared, because the preset manager keeps it after the editor is gone.
    presetBox = std::make_shared<juce::ComboBox> (juce::String());
    addAndMakeVisible (*presetBox);

    // The box outlives this editor, so its handler may reach only the preset manager,
    // which owns the box and therefore outlives it.
    presetBox->onChange = [&presets] { presets.loadPresetFromComboBox(); };

    presets.presetBox = presetBox;
    // The menu is filled before the text is set, so the current preset's name can match an item.
    presets.populatePresets();
    // Shows the current preset without loading it again.
    presetBox->setText (presets.presetName.toString(), juce::dontSendNotification);
    presets.startTimer (100);

    addAndMakeVisible (*saveButton);
    saveButton->onClick = [this] { audioProcessor.savePreset (*this); };

    addAndMakeVisible (*deleteButton);
    deleteButton->onClick = [this] { audioProcessor.deletePreset (this); };

    addAndMakeVisible (*lastButton);
    // Captures only the preset manager, not the editor.
    lastButton->onClick = [&presets] { stepPreset (presets, -1); };

    addAndMakeVisible (*nextButton);
    nextButton->onClick = [&presets] { stepPreset (presets, 1); };

    addAndMakeVisible (*randomButton);
    randomButton->onClick = [this] { audioProcessor.randomiser->randomise(); };

    addAndMakeVisible (*infoButton);
    infoButton->onClick = [this] { showAboutBox (*this); };
}

// The preset manager keeps the combo box, and JUCE's default look-and-feel is
// held weakly, so there is nothing to undo here.
KrelmoxAudioProcessorEditor::~KrelmoxAudioProcessorEditor() = default;

void KrelmoxAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Recorded on every paint: only a paint knows the display scale, and the timer compares
    // against it.
    lastPaintedSize = { getWidth(), getHeight(), physicalScale };

    // Until a backdrop exists for this exact size and scale, the likeness is drawn and the timer
    // is started to build one.
    if (backdropSize != lastPaintedSize)
    {
        paintBackdropLikeness (g, physicalScale);

        if (! isTimerRunning())
            startTimer (20);

        return;
    }

    // The backdrop has one pixel per device pixel, so at another scale it is drawn shrunk by that
    // scale to land one-to-one on the device.
    if (physicalScale == 1.0f)
        g.drawImageAt (backdrop, 0, 0);
    else
        g.drawImageTransformed (backdrop, juce::AffineTransform::scale (1.0f / physicalScale));
}

void KrelmoxAudioProcessorEditor::paintBackdropLikeness (juce::Graphics& g, float physicalScale)
{
    // The device pixels this paint covers: the background where it lies, the fill
    // around it, its edges blended with the fill.
    const auto target = background->getDrawableBounds().transformedBy (background->getTransform()).toDouble() * (double) physicalScale;
    // The whole window in device pixels, which bounds the area so no band reaches past the window.
    const juce::Rectangle<int> device (juce::roundToInt ((float) getWidth() * physicalScale), juce::roundToInt ((float) getHeight() * physicalScale));
    // Only the clip's device pixels are scaled, so a partial repaint costs only its own area.
    const auto area = (g.getClipBounds().toDouble() * (double) physicalScale).getSmallestIntegerContainer().getIntersection (device);

    if (! area.isEmpty())
    {
        // A band's pixels are still in the cache when the renderer copies them.
        constexpr int bandRows = 32;
        // RGB, since the likeness is opaque: the fill colour stands wherever the background is
        // not.
        BilinearScaler::reserve (likenessBand, juce::Image::RGB, area.getWidth(), bandRows);
        // Maps the background's own pixels onto where its drawable's transform puts it, in device
        // pixels.
        likenessScaler.setUp (backgroundPixels.getWidth(), backgroundPixels.getHeight(), area, target);

        for (int top = 0; top < area.getHeight(); top += bandRows)
        {
            const juce::Range<int> rows (top, juce::jmin (area.getHeight(), top + bandRows));
            // Outside the background's pixels the band takes the backdrop fill, the colour the
            // backdrop shows around the picture.
            likenessScaler.scaleOpaque (backgroundPixels, likenessBand, rows, backdropFill);

            // The last band may be shorter than the reserved band image, so only its written rows
            // are drawn.
            const auto visible = likenessBand.getClippedImage ({ area.getWidth(), rows.getLength() });
            const auto x = area.getX(), y = area.getY() + top;

            if (physicalScale == 1.0f)
                g.drawImageAt (visible, x, y);
            else
                g.drawImageTransformed (visible, juce::AffineTransform::translation ((float) x, (float) y).scaled (1.0f / physicalScale));
        }
    }

    // Over the likeness, as the backdrop draws it over the background.
    drawLogo (g);
}

void KrelmoxAudioProcessorEditor::drawLogo (juce::Graphics& g)
{
    // The logo's opacity layer covers the clip. The window's top-left corner to the
    // logo's far edge is a small part of it, and keeps the layer's origin where a
    // layer over the whole window has it, so every pixel comes out the same.
    const auto logoArea = logo->getDrawableBounds().transformedBy (logo->getTransform()).getSmallestIntegerContainer().expanded (1);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (0, 0, logoArea.getRight(), logoArea.getBottom()));
    // The logo is drawn at three quarters opacity, in the likeness and in the backdrop alike.
    logo->draw (g, 0.75f);
}

void KrelmoxAudioProcessorEditor::startBackdrop (BackdropSize size)
{
    nextBackdropSize = size;
    nextBackdropRow = 0;
    // Device pixels, at least one on each side. Not cleared: each band fills its own rows before
    // drawing into them.
    nextBackdrop = juce::Image (juce::Image::RGB,
                                std::max (1, juce::roundToInt ((float) size.width * size.scale)),
                                std::max (1, juce::roundToInt ((float) size.height * size.scale)),
                                false, juce::SoftwareImageType());
}

// Draws bands until the budget runs out and returns false; nextBackdropRow keeps the progress, so
// the next call resumes there. Returns true once the backdrop is finished and installed.
bool KrelmoxAudioProcessorEditor::continueBackdrop (double milliseconds)
{
    BandBudget budget (milliseconds);
    const auto width = nextBackdrop.getWidth();
    const auto height = nextBackdrop.getHeight();

    // A band of rows at a time: each row comes out as drawing the whole image would.
    while (nextBackdropRow < height)
    {
        // Thirty-two rows, or fewer for the last band.
        const juce::Range<int> rows (nextBackdropRow, juce::jmin (height, nextBackdropRow + 32));

        // A fresh context per band, so each band starts without the previous band's clip.
        juce::Graphics g (nextBackdrop);
        g.reduceClipRegion (0, rows.getStart(), width, rows.getLength());
        // The drawables are placed in logical pixels; this scales them to the image's device
        // pixels.
        g.addTransform (juce::AffineTransform::scale (nextBackdropSize.scale));
        // The fill lies under the background, so any pixels it leaves uncovered take the backdrop
        // colour.
        g.fillAll (backdropFill);
        background->draw (g, 1.0f);

        nextBackdropRow = rows.getEnd();

        // At least one band is drawn per call, so every call makes progress.
        if (! budget.fitsAnotherBand())
            return false;
    }

    {
        // The logo goes on once, over the whole image, with the same transform as the bands, so
        // its layer's origin matches a paint of the likeness.
        juce::Graphics g (nextBackdrop);
        g.addTransform (juce::AffineTransform::scale (nextBackdropSize.scale));
        drawLogo (g);
    }

    // Installed only when complete: paints never copy a half-drawn backdrop.
    backdrop = std::move (nextBackdrop);
    backdropSize = nextBackdropSize;
    nextBackdrop = {};
    nextBackdropSize = {};
    // The next paint finds the sizes equal and copies the backdrop.
    repaint();
    return true;
}

void KrelmoxAudioProcessorEditor::timerCallback()
{
    // Nothing to build, so the timer stops; paint starts it again when the size changes.
    if (backdropSize == lastPaintedSize)
    {
        stopTimer();
        return;
    }

    // A new size is drawn only once it has rested for a tick; while it keeps changing,
    // frames show the likeness.
    if (lastPaintedSize == sizeAtLastTick)
        continueBackdropForLastPaint();

    // Compared on the next tick to see whether the size has rested.
    sizeAtLastTick = lastPaintedSize;
}

void KrelmoxAudioProcessorEditor::continueBackdropForLastPaint()
{
    // A build begun for another size is dropped and begun again for the painted one.
    if (nextBackdropSize != lastPaintedSize)
        startBackdrop (lastPaintedSize);

    continueBackdrop (BandBudget::millisecondsPerTick);
}

void KrelmoxAudioProcessorEditor::prepareTickForLastPaint()
{
    // A width of 0 means nothing has been painted since the last resize, so there is no size to
    // build for.
    if (lastPaintedSize.width != 0 && backdropSize != lastPaintedSize)
        continueBackdropForLastPaint();

    face.prepareTickForLastPaint();
}

bool KrelmoxAudioProcessorEditor::isPreparedForLastPaint() const
{
    // Also true when nothing has been painted yet, since there is then no size to prepare for.
    return (lastPaintedSize.width == 0 || backdropSize == lastPaintedSize) && face.isPreparedForLastPaint();
}

void KrelmoxAudioProcessorEditor::prepareForLastPaint()
{
    if (lastPaintedSize.width != 0 && backdropSize != lastPaintedSize)
    {
        startBackdrop (lastPaintedSize);
        // An unlimited budget finishes the backdrop in this one call.
        continueBackdrop (std::numeric_limits<double>::infinity());
    }

    face.prepareForLastPaint();
}

// Design coordinates to window pixels, each part truncated. With offsetX 10 and scaleX 2, x 167
// becomes 344.
juce::Rectangle<int> KrelmoxAudioProcessorEditor::scaled (double x, double y, double width, double height) const
{
    return { (int) (offsetX + (double) scaleX * x),
             (int) (offsetY + (double) scaleY * y),
             (int) ((double) scaleX * width),
             (int) ((double) scaleY * height) };
}

void KrelmoxAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The next editor opens at this width.
    audioProcessor.windowSize.store (width);

    // The drawables move: whatever was drawn or begun for the old size is no use, and
    // nothing is drawn for the new one until a paint has shown its display scale.
    backdrop = {};
    backdropSize = {};
    nextBackdrop = {};
    nextBackdropSize = {};
    lastPaintedSize = {};

    float fittedWidth, fittedHeight;

    // A window narrower than the design's proportions fits its width and leaves bands above and
    // below. With an aspect ratio of 1.5, a 600 by 500 window gets 600 by 400, and offsetY 50.
    if (aspectRatio > (double) ((float) width / (float) height))
    {
        fittedWidth = (float) width;
        fittedHeight = (float) (width / aspectRatio);
    }
    else
    {
        fittedWidth = (float) (aspectRatio * height);
        fittedHeight = (float) height;
    }

    // The window's centre, by integer halving, less half the fitted size, truncated.
    offsetX = (int) ((float) (width / 2) - fittedWidth * 0.5f);
    offsetY = (int) ((float) (height / 2) - fittedHeight * 0.5f);
    // Pixels per design unit along each axis.
    scaleX = fittedWidth * inverseDesignWidth;
    scaleY = fittedHeight * inverseDesignHeight;

    // The top edge is deliberately the unrounded centre: the picture may sit half a
    // pixel off offsetY.
    if (fittedWidth > 0.0f && fittedHeight > 0.0f)
        background->setTransformToFit ({ (float) offsetX, (float) (height / 2) - fittedHeight * 0.5f, fittedWidth, fittedHeight },
                                       juce::RectanglePlacement::centred);

    const auto place = [this] (juce::Component* child, double x, double y, double w, double h)
    {
        if (child != nullptr)
            child->setBounds (scaled (x, y, w, h));
    };

    // Design coordinates for the preset bar, scaled into the fitted area.
    place (presetBox.get(), 167, 12, 221, 27);
    place (lastButton.get(), 102, 14, 21, 23);
    place (nextButton.get(), 128, 14, 21, 23);
    place (saveButton.get(), 406, 12, 27, 27);
    place (randomButton.get(), 62, 12, 27, 27);
    place (deleteButton.get(), 450, 12, 27, 27);
    place (infoButton.get(), 509, 12, 27, 27);

    const juce::Rectangle<float> logoArea ((float) (offsetX + (double) scaleX * 8.0),
                                           (float) (offsetY + (double) scaleY * 8.0),
                                           scaleX * 35.0f,
                                           scaleY * 35.0f);

    // An empty area would give a degenerate transform, so the logo then keeps its last placement.
    if (logoArea.getWidth() > 0.0f && logoArea.getHeight() > 0.0f)
        logo->setTransformToFit (logoArea, juce::RectanglePlacement::centred);

    // Shared by every open editor: the one laid out last sets it for all.
    userInterface->buttonFontHeight = scaleY * 15.0f;

    // A square of 310 design units, so the face is fitted to a square.
    place (&face, 122.5, 80, 310, 310);

    // Label height from the same vertical scale as the button font.
    const auto labelHeight = (int) (scaleY * 15.0f);

    struct Placement
    {
        SliderController& controller;
        double x, y;
    };

    const Placement placements[] = {
        { sampleRateController, 41.5, 174 },
        { rangeController, 107, 348 },
        { bitsController, 231, 368 },
        { envelopeController, 355, 348 },
        { mixController, 420.5, 174 },
    };

    for (const auto& p : placements)
    {
        // Every controller gets the same 124 by 174 design units; only its position differs.
        place (&p.controller, p.x, p.y, 124, 174);
        p.controller.setLabelHeight (labelHeight);
    }
}
