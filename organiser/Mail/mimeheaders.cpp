// GMime's reading of a letter's headers, built as a module of its own (velmorix_gmime) that the
// mail reader loads the first time it reads a letter: a process with no mail to read does not
// carry GMime and the crypto libraries it links.
#include <gmime/gmime.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <mutex>

/// The decoded Subject and From of `block`, a letter's headers followed by an empty body; false
/// when GMime finds no message there.
extern "C" Q_DECL_EXPORT bool velmorix_gmime_headers(const QByteArray &block, QString &subject, QString &from) {
    static std::once_flag ready;
    std::call_once(ready, [] { g_mime_init(); });
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(block.constData(), size_t(block.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!message)
        return false;
    if (const char *s = g_mime_message_get_subject(message))
        subject = QString::fromUtf8(s);
    InternetAddressList *list = g_mime_message_get_from(message);
    if (list && internet_address_list_length(list) > 0) {
        char *text = internet_address_list_to_string(list, nullptr, FALSE);
        from = QString::fromUtf8(text);
        g_free(text);
    } else if (const char *raw = g_mime_object_get_header(GMIME_OBJECT(message), "From")) {
        char *text = g_mime_utils_header_decode_text(nullptr, raw);
        from = QString::fromUtf8(text);
        g_free(text);
    }
    g_object_unref(message);
    return true;
}
