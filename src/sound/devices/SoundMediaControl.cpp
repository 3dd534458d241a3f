/*
 * Carries out media commands given as text: MciCommand splits the string, run checks the verb and
 * finds the slot with the given alias, and that slot's device does the work. The constructor makes
 * a fixed set of slots, and one with an empty alias is free. open claims a slot by giving it an
 * alias once its device has opened, and closeSlot frees it again. Syntax is checked here, while
 * the meaning of positions, settings and most status items is left to the device.
 */
#include "sound/devices/SoundMediaControl.h"

#include "sound/devices/CaptureDevice.h"
#include "sound/devices/CdDevice.h"
#include "sound/devices/SequencerDevice.h"
#include "sound/devices/WaveDevice.h"
#include "sound/engine/AudioEngine.h"

#include <exception>

namespace orvante {

namespace {

constexpr int WaveDeviceCount = 2;

bool isNumber(const MciWord& word, qint64* value) {
    // Only unquoted plain digits pass, so positions are never negative. Fifteen digits always fit
    // in the qint64 that toLongLong returns.
    if (word.quoted || word.text.isEmpty() || word.text.size() > 15)
        return false;
    for (const QChar c : word.text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *value = word.text.toLongLong();
    return true;
}

// Drops the "wait" and "notify" flags: commands here never block and send no notices.
QList<MciWord> withoutFlags(const QList<MciWord>& words) {
    QList<MciWord> kept;
    // The flags are dropped wherever they stand: "play a from 0 wait" leaves four words.
    for (const MciWord& word : words)
        if (!word.is("wait") && !word.is("notify"))
            kept.append(word);
    return kept;
}

} // namespace

SoundMediaControl::SoundMediaControl(AudioEngine& engine, SynthSource& synth) : m_engine(engine) {
    // Slots keep plain pointers; the devices live on the heap, so they stay put while m_waves
    // grows.
    for (int i = 0; i < WaveDeviceCount; ++i) {
        m_waves.push_back(std::make_unique<WaveDevice>(engine));
        m_slots.push_back({m_waves.back().get(), QStringLiteral("waveaudio"), {}});
    }
    m_sequencer = std::make_unique<SequencerDevice>(engine, synth);
    m_slots.push_back({m_sequencer.get(), QStringLiteral("sequencer"), {}});
    m_cd = std::make_unique<CdDevice>(engine);
    m_slots.push_back({m_cd.get(), QStringLiteral("cdaudio"), {}});
    // No command can name the type "capture", since open refuses it; this slot is reached through
    // "open new type waveaudio".
    m_capture = std::make_unique<CaptureDevice>(engine);
    m_slots.push_back({m_capture.get(), QStringLiteral("capture"), {}});
}

SoundMediaControl::~SoundMediaControl() {
    for (Slot& slot : m_slots)
        if (!slot.alias.isEmpty())
            closeSlot(slot);
}

void SoundMediaControl::attachSources() {
    // The sequencer has to be mixed ahead of the synthesizer, so that the messages for a block are
    // there when the synthesizer renders it.
    m_engine.addSource(m_sequencer.get());
    for (auto& wave : m_waves)
        m_engine.addSource(wave.get());
    m_engine.addSource(m_cd.get());
}

void SoundMediaControl::attachTaps() {
    m_engine.addTap(m_capture.get());
}

void SoundMediaControl::setCaptureInput(InputStream* input) {
    m_capture->setInput(input);
    m_engine.wake();
}

MciResult SoundMediaControl::MciCommand(const QString& command, QString* reply) {
    QString answer;
    MciResult result = MciError::Ok;
    const auto words = SplitMciCommand(command);
    if (!words) {
        result = MciError::BadSyntax;
    } else {
        try {
            result = run(*words, &answer);
            m_engine.wake(); // a device that plays or records now needs frames
        } catch (const std::exception&) {
            result = MciError::NoSound; // out of memory and the like: refuse, carry on
        }
    }
    // The reply is the answer on success, which is empty for commands with nothing to tell, and
    // the error's text otherwise. Callers may pass null.
    if (reply)
        *reply = result == MciError::Ok ? answer : MciResultText(result);
    return result;
}

SoundMediaControl::Slot* SoundMediaControl::find(const MciWord& alias) {
    // Aliases match without regard to case. Free slots are passed over, so an empty quoted word
    // cannot find one.
    for (Slot& slot : m_slots)
        if (!slot.alias.isEmpty() && slot.alias.compare(alias.text, Qt::CaseInsensitive) == 0)
            return &slot;
    return nullptr;
}

MciResult SoundMediaControl::run(const QList<MciWord>& allWords, QString* reply) {
    if (allWords.isEmpty() || allWords[0].quoted)
        return MciError::UnknownCommand;
    const MciWord& command = allWords[0];
    // open is handled apart because its second word names what to open, not an alias already in
    // use.
    if (command.is("open"))
        return open(allWords);
    static const char* const known[] = {"close",  "stop", "play",   "pause", "resume",
                                        "record", "save", "status", "set"};
    bool isKnown = false;
    for (const char* name : known)
        isKnown = isKnown || command.is(name);
    // The verb is judged before the word count: an unknown word alone gives UnknownCommand, while
    // "play" alone gives BadSyntax.
    if (!isKnown)
        return MciError::UnknownCommand;
    const QList<MciWord> words = withoutFlags(allWords);
    if (words.size() < 2)
        return MciError::BadSyntax;
    // Only close and stop take "all"; with other verbs it is looked up as an alias. The result is
    // Ok even when nothing is open, and what single devices answer is not passed on.
    if (words[1].is("all") && (command.is("close") || command.is("stop"))) {
        if (words.size() != 2)
            return MciError::BadSyntax;
        for (Slot& slot : m_slots)
            if (!slot.alias.isEmpty())
                command.is("close") ? closeSlot(slot) : slot.device->stop();
        return MciError::Ok;
    }
    Slot* slot = find(words[1]);
    if (!slot)
        return MciError::NotOpen;
    const QList<MciWord> args = words.mid(2);
    if (command.is("close"))
        return args.isEmpty() ? closeSlot(*slot) : MciError::BadSyntax;
    if (command.is("stop"))
        return args.isEmpty() ? slot->device->stop() : MciError::BadSyntax;
    if (command.is("pause"))
        return args.isEmpty() ? slot->device->pause() : MciError::BadSyntax;
    if (command.is("resume"))
        return args.isEmpty() ? slot->device->resume() : MciError::BadSyntax;
    if (command.is("play"))
        return play(*slot, args);
    if (command.is("record")) {
        // record <alias> [overwrite | insert] [into <file>]
        QList<MciWord> rest = args;
        QString intoFile;
        // The file is taken off the end first: "overwrite into take.wav" leaves just "overwrite"
        // to check. A lone "into" stays in `rest` and is refused below.
        if (rest.size() >= 2 && rest[rest.size() - 2].is("into")) {
            intoFile = rest.last().text;
            if (intoFile.isEmpty())
                return MciError::BadSyntax;
            rest = rest.mid(0, rest.size() - 2);
        }
        if (rest.size() > 1 ||
            (rest.size() == 1 && !rest[0].is("overwrite") && !rest[0].is("insert")))
            return MciError::BadSyntax;
        // Without a mode word, recording works as with "insert".
        return slot->device->record(rest.size() == 1 && rest[0].is("overwrite"), intoFile);
    }
    if (command.is("save"))
        return args.size() == 1 ? slot->device->save(args[0].text) : MciError::BadSyntax;
    if (command.is("set"))
        return set(*slot, args);
    // status
    if (args.size() == 2 && args[0].is("time") && args[1].is("format")) {
        *reply = QStringLiteral("milliseconds");
        return MciError::Ok;
    }
    // A slot gets its alias only after its device has opened, so any alias that was found is
    // ready.
    if (args.size() == 1 && args[0].is("ready")) {
        *reply = QStringLiteral("true");
        return MciError::Ok;
    }
    if (args.isEmpty())
        return MciError::BadSyntax;
    return slot->device->status(args, reply);
}

MciResult SoundMediaControl::open(const QList<MciWord>& allWords) {
    const QList<MciWord> words = withoutFlags(allWords);
    if (words.size() < 2)
        return MciError::BadSyntax;
    QString type;
    QString element;
    bool isNew = false;
    const MciWord& target = words[1];
    // A word such as "sequencer!song.mid" has its bang at 9 and splits into the type "sequencer"
    // and the element "song.mid".
    if (target.bang >= 0) {
        type = target.text.left(target.bang);
        element = target.text.mid(target.bang + 1);
        if (element.isEmpty())
            return MciError::BadSyntax;
    } else if (target.is("new")) {
        isNew = true;
    } else if (target.is("waveaudio") || target.is("sequencer") || target.is("cdaudio")) {
        type = target.text;
    } else {
        element = target.text;
    }
    QString alias;
    for (qsizetype i = 2; i < words.size(); ++i) {
        // Each keyword takes the next word as its value. A second alias, a keyword without a
        // value, or a type beside a target that already states one falls through to BadSyntax.
        if (words[i].is("alias") && i + 1 < words.size() && alias.isEmpty()) {
            alias = words[++i].text;
        } else if (words[i].is("type") && i + 1 < words.size() && target.bang < 0 &&
                   !target.is("waveaudio") && !target.is("sequencer") && !target.is("cdaudio")) {
            type = words[++i].text;
        } else if (!words[i].is("shareable")) {
            return MciError::BadSyntax;
        }
    }
    type = type.toLower();
    // A bare file name needs an explicit type; it is not worked out from the extension.
    if (type.isEmpty())
        return MciError::BadSyntax;
    if (type != QLatin1String("waveaudio") && type != QLatin1String("sequencer") &&
        type != QLatin1String("cdaudio"))
        return MciError::UnknownDevice;
    // Only wave audio can be recorded from nothing. The checks after this one demand an element
    // for files and refuse one for the CD.
    if (isNew && type != QLatin1String("waveaudio"))
        return MciError::NotSupported;
    if (!isNew && type != QLatin1String("cdaudio") && element.isEmpty())
        return MciError::BadSyntax;
    if (type == QLatin1String("cdaudio") && !element.isEmpty())
        return MciError::NotSupported;
    // The default alias is the file name as given, "new" for a recording, or "cdaudio" for the
    // disc.
    if (alias.isEmpty())
        alias = element.isEmpty() ? (isNew ? QStringLiteral("new") : type) : element;
    MciWord aliasWord;
    aliasWord.text = alias;
    // Checked before looking for a free slot, so a repeated alias gives AliasInUse even when the
    // device is busy too.
    if (find(aliasWord))
        return MciError::AliasInUse;
    const QString slotType = isNew ? QStringLiteral("capture") : type;
    Slot* free = nullptr;
    for (Slot& slot : m_slots)
        if (slot.type == slotType && slot.alias.isEmpty()) {
            free = &slot;
            break;
        }
    // Each type has a fixed number of slots, so a third wave file or a second MIDI file is refused
    // until one is closed.
    if (!free)
        return MciError::DeviceBusy;
    // The last branch is reached only for "waveaudio" files, and the constructor gives slots of
    // that type nothing but WaveDevice objects, which makes the cast valid.
    MciResult result = MciError::Ok;
    if (isNew)
        result = m_capture->openNew();
    else if (type == QLatin1String("cdaudio"))
        result = m_cd->openDisc();
    else if (type == QLatin1String("sequencer"))
        result = m_sequencer->load(element);
    else
        result = static_cast<WaveDevice*>(free->device)->load(element);
    if (result != MciError::Ok) {
        // Lets go of whatever a failed open had already taken, so the slot can be used again.
        free->device->close();
        return result;
    }
    // Set last: an open that fails or throws earlier leaves the slot free.
    free->alias = alias;
    return MciError::Ok;
}

MciResult SoundMediaControl::set(Slot& slot, const QList<MciWord>& args) {
    if (args.isEmpty())
        return MciError::BadSyntax;
    // The time format is settled here for all devices; milliseconds is the one format accepted, so
    // nothing needs storing.
    if (args.size() >= 2 && args[0].is("time") && args[1].is("format")) {
        if (args.size() != 3)
            return MciError::BadSyntax;
        return args[2].is("milliseconds") || args[2].is("ms") ? MciError::Ok
                                                              : MciError::BadParameter;
    }
    // All pairs are gathered before the device sees them, so a malformed one at the end changes
    // nothing. "channels 2 volume 50" becomes two pairs handed over in one call.
    std::vector<std::pair<QString, qint64>> items;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        qint64 value = 0;
        if (args[i].quoted || i + 1 >= args.size() || !isNumber(args[i + 1], &value))
            return MciError::BadSyntax;
        items.emplace_back(args[i].text.toLower(), value);
    }
    return slot.device->setItems(items);
}

MciResult SoundMediaControl::play(Slot& slot, const QList<MciWord>& args) {
    std::optional<qint64> from;
    std::optional<qint64> to;
    // "from" and "to" may come in either order but only once each; a repeat or a missing number
    // gives BadSyntax. One left out stays unset, and the device picks its own default.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        qint64 value = 0;
        if (i + 1 >= args.size() || !isNumber(args[i + 1], &value))
            return MciError::BadSyntax;
        if (args[i].is("from") && !from)
            from = value;
        else if (args[i].is("to") && !to)
            to = value;
        else
            return MciError::BadSyntax;
    }
    return slot.device->play(from, to);
}

MciResult SoundMediaControl::closeSlot(Slot& slot) {
    // The alias goes last, so if the device's close throws, the slot still counts as open.
    slot.device->close();
    slot.alias.clear();
    return MciError::Ok;
}

} // namespace orvante
