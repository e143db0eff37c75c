/*
 * Writes audio to a temporary file and swaps it onto the target at the end. check() needs no
 * object and can run early; after that the order is open(), getWriter(), commit(). The file
 * extension alone chooses between WAV and FLAC, and a requested depth of 0 stands for the format's
 * default.
 */
#include "OutputFile.h"

// Without a commit the temporary file is deleted along with this object. The writer is declared
// after it and so is destroyed first, which closes the file before the deletion.
OutputFile::OutputFile (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
}

juce::Result OutputFile::check (const juce::File& target, int requestedBits)
{
    const auto path = target.getFullPathName();

    // The extension test ignores case, so OUT.WAV passes too.
    if (! isFlac (target) && ! target.hasFileExtension ("wav"))
        return juce::Result::fail (path + ": the output must be a .wav or .flac file");

    if (isFlac (target) && requestedBits == 32)
        return juce::Result::fail (path + ": FLAC holds 16 or 24 bits, not 32");

    if (target.isDirectory())
        return juce::Result::fail (path + " is a folder");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail (path + ": no such folder " + target.getParentDirectory().getFullPathName());

    return juce::Result::ok();
}

juce::Result OutputFile::open (double sampleRate, int numChannels, int requestedBits)
{
    if (isFlac (target))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    // Set before the writer is created, because getDescription() in the error message below reads
    // it.
    bits = bitsFor (target, requestedBits);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

    if (stream->failedToOpen())
        return juce::Result::fail ("cannot write in " + target.getParentDirectory().getFullPathName()
                                   + ": " + stream->getStatus().getErrorMessage());

    // The writer takes over the stream only on success; if null comes back, the unique_ptr still
    // owns the stream and closes it.
    writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write " + getDescription() + " at " + juce::String (sampleRate) + " Hz");

    stream.release();   // the writer owns it now
    return juce::Result::ok();
}

juce::AudioFormatWriter& OutputFile::getWriter() const
{
    // Valid only between a successful open() and commit(); outside that span the pointer is null.
    return *writer;
}

juce::Result OutputFile::commit()
{
    writer.reset();   // writes the header and closes the file

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + target.getFullPathName());

    return juce::Result::ok();
}

juce::String OutputFile::getDescription() const
{
    return juce::String (bits) + (isFloat() ? "-bit float " : "-bit ") + (isFlac (target) ? "FLAC" : "WAV");
}

bool OutputFile::isFloat() const
{
    // 32 bits can stand for float because check() refuses that depth for FLAC and JUCE's WAV
    // writer stores it as float.
    return bits == 32;
}

bool OutputFile::isFlac (const juce::File& file)
{
    return file.hasFileExtension ("flac");
}

int OutputFile::bitsFor (const juce::File& file, int requestedBits)
{
    if (requestedBits != 0)
        return requestedBits;

    return isFlac (file) ? 24 : 32;
}
