/*
 * Decodes windows of a PNG, GIF or BMP picture into default-palette indices and keeps one decoded
 * band ready for a viewer that scrolls. File bytes pass through a reader that calls the caller's
 * working function, a decoder turns them into rows, and a sink hands these to a view, which maps
 * and stores the colours. A source first tries a PNG row stream that stays open between requests;
 * for a picture the stream cannot take, it runs the three decoders from the start of the file. A
 * window's pixels can be fetched once prepare has succeeded for it.
 */
#include "files/PictureView.h"

#include <algorithm>
#include <memory>

#include "codecs/BmpPictureDecoder.h"
#include "codecs/GifPictureDecoder.h"
#include "codecs/PngPictureDecoder.h"
#include "files/FileByteReader.h"

namespace qw {
namespace {

using Decoder = PictureResult (*)(ByteReader&, const PictureWindow&, PictureSink&);

// The file's bytes, with a call to working before each read.
class WatchedReader final : public ByteReader {
 public:
  WatchedReader(ByteReader& reader, const std::function<void()>& working)
      : reader_(reader), working_(working) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (working_) working_();
    return reader_.read(buffer);
  }
  void skip(std::uint64_t count) override {
    if (working_) working_();
    reader_.skip(count);
  }

 private:
  ByteReader& reader_;
  const std::function<void()>& working_;
};

// The view, with working called for each row read.
class WatchedSink final : public PictureSink {
 public:
  WatchedSink(PictureView& view, const std::function<void()>& working)
      : view_(view), working_(working) {}
  void start(const PictureHeader& header) override { view_.start(header); }
  void row(int y, std::span<const std::uint8_t> pixels) override { view_.row(y, pixels); }
  void working() override {
    if (working_) working_();
  }

 private:
  PictureView& view_;
  const std::function<void()>& working_;
};

// Opens the file anew for each decoder, so that one starts at the first byte whatever the one
// before it has read. The catch is needed because working may throw through the reader or the
// sink.
PictureResult decodeWith(Decoder decoder, Files& files, std::string_view name, PictureView& view,
                         const std::function<void()>& working) {
  files.openForBytes(name);
  FileByteReader fileReader(files);
  WatchedReader reader(fileReader, working);
  WatchedSink sink(view, working);
  PictureResult result;
  try {
    result = decoder(reader, view.window(), sink);
  } catch (...) {
    files.closeAllFiles();
    throw;
  }
  files.closeAllFiles();
  return result;
}

}  // namespace

PictureView::PictureView(const PictureWindow& window, Mapping mapping)
    : window_(window),
      mapping_(mapping),
      pixels_(static_cast<std::size_t>(window.width) * window.height) {}

void PictureView::start(const PictureHeader& header) {
  pictureWidth_ = header.width;
  pictureHeight_ = header.height;
  format_ = header.format;
  // An empty table_ is what makes row take the ready-made indexColours_, so a table from an
  // earlier start must not linger.
  table_.clear();
  if (format_ == PixelFormat::kIndexed) {
    indexColours_ = indexColours(header);
    // A picture in the default palette keeps its indices, dithered or not.
    const auto table = header.colourTable;
    if (mapping_ == Mapping::kOrdered && !table.empty() && !isDefaultTable(table)) {
      // Padding to 256 entries with opaque black keeps every index byte inside the table: with 16
      // colours, index 200 gives black.
      table_.assign(256, PictureColour{0, 0, 0, 0xFF});
      std::copy_n(table.begin(), std::min(table.size(), table_.size()), table_.begin());
      if (header.transparentIndex >= 0 && header.transparentIndex < 256)
        table_[static_cast<std::size_t>(header.transparentIndex)].alpha = 0;
    }
  }
  std::fill(pixels_.begin(), pixels_.end(), 0);
}

void PictureView::row(int y, std::span<const std::uint8_t> pixels) {
  if (y < window_.top || y >= window_.top + window_.height) return;
  const std::size_t bytesPerPixel = format_ == PixelFormat::kIndexed ? 1 : 4;
  // The span begins at the window's left edge, not the picture's. What exceeds the window's width
  // is dropped; a short span leaves the rest of the row as it was.
  const std::size_t count = std::min(pixels.size() / bytesPerPixel, std::size_t(window_.width));
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(y - window_.top) * window_.width;
  const int left = window_.left;
  if (format_ == PixelFormat::kIndexed && table_.empty()) {
    for (std::size_t x = 0; x < count; ++x) out[x] = indexColours_[pixels[x]];
  } else if (format_ == PixelFormat::kIndexed) {
    for (std::size_t x = 0; x < count; ++x) {
      const PictureColour& colour = table_[pixels[x]];
      const std::array<std::uint8_t, 4> rgba{colour.red, colour.green, colour.blue, colour.alpha};
      // Matched at picture coordinates, not window ones, so a point is given the same position
      // whichever band it is decoded into.
      out[x] = matcher_.matchAt(rgba.data(), left + static_cast<int>(x), y);
    }
  } else if (mapping_ == Mapping::kOrdered) {
    for (std::size_t x = 0; x < count; ++x)
      out[x] = matcher_.matchAt(pixels.data() + 4 * x, left + static_cast<int>(x), y);
  } else {
    for (std::size_t x = 0; x < count; ++x) out[x] = matcher_.match(pixels.data() + 4 * x);
  }
}

std::uint8_t PictureView::at(int x, int y) const {
  const int column = x - window_.left;
  const int row = y - window_.top;
  // The picture's size is 0 until start has run, so a view without a header gives 0 everywhere.
  if (x >= pictureWidth_ || y >= pictureHeight_ || column < 0 || row < 0 ||
      column >= window_.width || row >= window_.height)
    return 0;
  return pixels_[static_cast<std::size_t>(row) * window_.width + column];
}

// Both offsets use this view's width, so the other view must have the same left edge and width.
// Rows outside either view are skipped.
void PictureView::takeRows(const PictureView& other, int first, int end) {
  for (int y = std::max(first, window_.top); y < std::min(end, window_.top + window_.height); ++y) {
    if (y < other.window_.top || y >= other.window_.top + other.window_.height) continue;
    const auto width = static_cast<std::size_t>(window_.width);
    std::copy_n(
        other.pixels_.begin() +
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y - other.window_.top) * width),
        width,
        pixels_.begin() +
            static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y - window_.top) * width));
  }
}

PictureResult decodePictureFile(Files& files, std::string_view name, PictureView& view,
                                const std::function<void()>& working) {
  PictureResult result;
  // Only kNotRecognised passes the file on to the next decoder; any other failure is the answer.
  // If none knows the file, the last decoder's result is returned.
  for (const Decoder decoder : {decodePngPicture, decodeGifPicture, decodeBmpPicture}) {
    result = decodeWith(decoder, files, name, view, working);
    if (result.outcome != PictureOutcome::kNotRecognised) break;
  }
  return result;
}

// The file's bytes with a call to the current request's working before each read.
class PictureSource::Reader final : public ByteReader {
 public:
  // Holds a reference to the source's pointer, not a copy of it: the reader outlives one prepare,
  // and each later prepare points it at its own working.
  Reader(Files& files, const std::function<void()>* const& working)
      : file_(files), working_(working) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (working_ != nullptr && *working_) (*working_)();
    return file_.read(buffer);
  }
  void skip(std::uint64_t count) override {
    if (working_ != nullptr && *working_) (*working_)();
    file_.skip(count);
  }

 private:
  FileByteReader file_;
  const std::function<void()>* const& working_;
};

PictureSource::PictureSource(Files& files, std::string name)
    : files_(files), name_(std::move(name)) {}

PictureSource::~PictureSource() {
  if (stream_) files_.closeAllFiles();
}

PictureWindow PictureSource::bandAround(const PictureWindow& window) const {
  // A picture of a size not yet known is first decoded just for the window.
  if (pictureWidth_ == 0) return window;
  // Never smaller than the window, even for a tiny picture. A picture 5000 wide and 10000 high
  // gets a band 4096 wide and 8388608 / 4096 = 2048 rows high, if the window is smaller than that.
  const int width = std::max(window.width, std::min(pictureWidth_, kBandWidth));
  const int rows = static_cast<int>(kBandBytes / static_cast<std::size_t>(width));
  const int height = std::max(window.height, std::min(pictureHeight_, rows));
  const auto place = [](int start, int size, int bandSize, int pictureSize) {
    // Centres the band on the window, then pushes it back inside the picture. For a window of 200
    // rows at 2000 and that band of 2048 rows, the top is 2000 + 100 - 1024 = 1076.
    return std::clamp(start + size / 2 - bandSize / 2, 0, std::max(0, pictureSize - bandSize));
  };
  return {place(window.left, window.width, width, pictureWidth_),
          place(window.top, window.height, height, pictureHeight_), width, height};
}

bool PictureSource::holds(const PictureWindow& window) const {
  if (!band_) return false;
  const PictureWindow& band = band_->window();
  // Only the part over the picture has to be in the band. With a picture 400 wide, a window of 320
  // at 200 needs columns up to 400, not 520; otherwise it would be decoded again at each prepare.
  const int right = std::min(window.left + window.width, pictureWidth_);
  const int bottom = std::min(window.top + window.height, pictureHeight_);
  return window.left >= band.left && window.top >= band.top && right <= band.left + band.width &&
         bottom <= band.top + band.height;
}

PictureResult PictureSource::openStream() {
  // The stream reads through reader_, so it goes before the reader is replaced.
  stream_.reset();
  files_.openForBytes(name_);
  reader_ = std::make_unique<Reader>(files_, working_);
  stream_ = std::make_unique<PngRowStream>(*reader_);
  const PictureResult result = stream_->open();
  if (result.outcome == PictureOutcome::kDecoded) {
    pictureWidth_ = stream_->header().width;
    pictureHeight_ = stream_->header().height;
    return result;
  }
  stream_.reset();
  files_.closeAllFiles();
  // These two outcomes send this and later requests to the ordinary decoders. After other failures
  // the stream is tried again next time.
  if (result.outcome == PictureOutcome::kNotRecognised ||
      result.outcome == PictureOutcome::kUnsupported)
    streamable_ = false;
  return result;
}

// A band below the one before, of its columns, takes the rows they share from it and reads on
// for the rest; any other band is read from the top.
PictureResult PictureSource::readOn(const PictureWindow& window) {
  // Moved out at once, so that each early return below leaves no band.
  const std::unique_ptr<PictureView> old = std::move(band_);
  const bool fresh = !stream_;
  if (fresh) {
    if (PictureResult opened = openStream(); opened.outcome != PictureOutcome::kDecoded)
      return opened;
  }
  // Worked out after opening, since a first request learns the picture's size there.
  const PictureWindow wanted = bandAround(window);
  // The stream must stand exactly at the row after the old band; otherwise the rows taken over and
  // those read would not join.
  const bool goesOn = !fresh && old && old->window().left == wanted.left &&
                      old->window().width == wanted.width && wanted.top >= old->window().top &&
                      stream_->nextRow() == old->window().top + old->window().height;
  if (!fresh && !goesOn) {
    if (PictureResult opened = openStream(); opened.outcome != PictureOutcome::kDecoded)
      return opened;
  }
  auto band = std::make_unique<PictureView>(wanted, mapping_);
  // With an old band of rows 0 to 2047 and a wanted one of 1076 to 3123, first is 2048: 1076 rows
  // are read and 972 taken over. If the wanted band starts below the old one, nothing is taken
  // over.
  const int first = goesOn ? std::max(stream_->nextRow(), wanted.top) : wanted.top;
  const PictureWindow rows{wanted.left, first, wanted.width, wanted.top + wanted.height - first};
  WatchedSink sink(*band, *working_);
  const PictureResult result = stream_->readOn(rows, sink);
  if (result.outcome != PictureOutcome::kDecoded) {
    stream_.reset();
    files_.closeAllFiles();
    return result;
  }
  // Copied after the read, because the view's start clears all its pixels.
  if (goesOn) band->takeRows(*old, wanted.top, first);
  band_ = std::move(band);
  return result;
}

PictureResult PictureSource::prepare(const PictureWindow& window,
                                     const std::function<void()>& working) {
  if (holds(window)) return {};
  working_ = &working;
  try {
    PictureResult result;
    if (streamable_) result = readOn(window);
    // Not an else: readOn may just have cleared streamable_, and the same request is then served
    // here.
    if (!streamable_) {
      // Frees the old band before the new one is allocated; it also leaves no band if the decode
      // fails.
      band_.reset();
      auto band = std::make_unique<PictureView>(bandAround(window), mapping_);
      result = decodePictureFile(files_, name_, *band, working);
      if (result.outcome == PictureOutcome::kDecoded) {
        pictureWidth_ = band->pictureWidth();
        pictureHeight_ = band->pictureHeight();
        band_ = std::move(band);
      }
    }
    working_ = nullptr;
    return result;
  } catch (...) {
    // The pointer must not outlast the call, as working belongs to the caller.
    working_ = nullptr;
    stream_.reset();
    files_.closeAllFiles();
    throw;
  }
}

void PictureSource::mapWith(Mapping mapping) {
  if (mapping == mapping_) return;
  mapping_ = mapping;
  // A view's mapping is fixed when it is made, so the band cannot be converted. Without an old
  // band, readOn also reopens a stream that is still open and reads from the top.
  band_.reset();
}

void PictureSource::copyWindow(const PictureWindow& window,
                               std::vector<std::uint8_t>& pixels) const {
  // Points outside the band or the picture come out as 0; nothing is decoded here.
  pixels.assign(static_cast<std::size_t>(window.width) * window.height, 0);
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x)
      pixels[static_cast<std::size_t>(y) * window.width + x] = at(window.left + x, window.top + y);
  }
}

}  // namespace qw
