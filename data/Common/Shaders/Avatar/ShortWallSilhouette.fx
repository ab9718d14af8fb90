// ShortWallSilhouette: the coming wall's preview of the players' silhouette, on the sprite layout
// (a float4 position and one texture coordinate); the alpha-only "Texture" gives the coverage,
// "Color" the silhouette's colour.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
float PausedFlash : FLOATBYNAME_PausedFlash = 0;
float4 PausedFlashColor : FLOATFOURBYNAME_PausedFlashColor = {0, 0, 0, 0};
texture Texture;
sampler2D TextureSampler = sampler_state {
  Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(VSIn i) { VSOut o; o.Pos = mul(float4(i.Pos.xyz, 1), WorldViewProj); o.UV = i.UV; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(Color.rgb, Color.a * tex2D(TextureSampler, uv).a); }
float4 PSPaused(float2 uv : TEXCOORD0) : COLOR0 { float4 c = float4(Color.rgb, Color.a * tex2D(TextureSampler, uv).a); return float4(lerp(c.rgb, PausedFlashColor.rgb, PausedFlash), c.a); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PSPaused(); CullMode = None; ZEnable = false; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; } }
